/*
 * Fits the shared wall view with the default tuning, the dome mesh and a fragment shader that
 * turns angles into picture positions: with frad at 0.998, t = 0 lies 0.499 from the picture's
 * centre and t = 1.570795 at the centre.
 */
#include "WallOneView.h"

namespace {

// The top and bottom of the dome's rim are hidden.
constexpr char kWallFragment[] = R"(
uniform float frad;
varying highp vec3 vPosition;
void main() {
    float s = vTextureCoord.s;
    float t = vTextureCoord.t;
    float fir = frad * (1.0 - t / 1.570795);
    if (0.8 * vPosition.z + vPosition.y > 4.8 || 0.8 * vPosition.z - vPosition.y > 4.8)
        gl_FragColor = vec4(0.0, 0.0, 0.0, 1.0);
    else
        gl_FragColor = pictureAt(vec2(fir * sin(s) / 2.0 + 0.5, 0.5 - fir * cos(s) / 2.0));
}
)";

} // namespace

WallOneView::WallOneView() : WallView(WallTuning{}) {}

// The sizes go unused, as WallView::Render takes the window from each frame.
int WallOneView::Initialize(int, int) {
    m_mesh.build([](double a, double b) { return DomeMesh::domeVertex(a, b); });
    m_initResourceSuc = buildProgram(kShapedVertex, shaders::fragment(kWallFragment), {"frad", "xCoff", "zCoff"});
    SetEnableGLDepth(false);
    return m_initResourceSuc ? 0 : -1;
}
