/*
 * Fits the shared wall view with a wider camera range and a mesh whose texture coordinates are
 * already picture positions, so the fragment shader only mirrors s and blackens what lies outside.
 */
#include "WallOneView180.h"

#include <cmath>

namespace {

constexpr char kWall180Fragment[] = R"(
void main() {
    vec2 p = vec2(1.0 - vTextureCoord.s, vTextureCoord.t);
    float rad = sqrt((p.x - 0.5) * (p.x - 0.5) / 0.079102 + (p.y - 0.5) * (p.y - 0.5) / 0.25);
    if (abs(p.x - 0.5) >= 0.5 || abs(p.y - 0.5) >= 0.5 || rad > 1.6 * 1.05)
        gl_FragColor = vec4(0.0, 0.0, 0.0, 1.0);
    else
        gl_FragColor = pictureAt(p);
}
)";

WallTuning wallOne180Tuning() {
    WallTuning tuning;
    tuning.tzMax = 6.4f;
    tuning.tzMin = -0.8f;
    tuning.maxZAngle = 60.0f;
    tuning.maxCamRotX = 32.0f;
    tuning.zAngleLimit = 60.0f;
    tuning.camRotXLimit = 30.0f;
    tuning.pinchStep = 0.029925f;
    tuning.stateBand = 0.5f;
    // The far z coefficient of 0 flattens the mesh completely. Halfway, at camera position 2.8,
    // WallView::coefficients gives x 1.025 and z 0.4.
    tuning.farCoefficients = {1.0f, 1.0f, 0.0f};
    tuning.nearCoefficients = {1.05f, 1.0f, 0.8f};
    tuning.springsBack = true;
    tuning.alwaysLeavesMax = true;
    // Lets a touch down clear m_touchUp, which holds the spring back off while the finger rests on
    // the window.
    tuning.touchNeedsWindow = true;
    return tuning;
}

} // namespace

WallOneView180::WallOneView180() : WallView(wallOne180Tuning()) {}

int WallOneView180::Initialize(int, int) {
    // The picture circle is taken as centred, 0.5 across and 0.8 up and down in texture units.
    m_mesh.build([](double a, double b) {
        MeshVertex vertex = DomeMesh::domeVertex(a, b);
        vertex.s = static_cast<float>((1 - std::cos(b) * std::sin(a)) / 2);
        // The factor 1.6 carries t past the picture: a = b = 0 would give -0.3, which the shader
        // paints black.
        vertex.t = static_cast<float>((1 - 1.6 * std::cos(b) * std::cos(a)) / 2);
        return vertex;
    });
    m_initResourceSuc = buildProgram(kShapedVertex, shaders::fragment(kWall180Fragment),
                                     {"aTexCoor", "uMVPMatrix", "xCoff", "yCoff", "zCoff"});
    SetEnableGLDepth(false);
    return m_initResourceSuc ? 0 : -1;
}
