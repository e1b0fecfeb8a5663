/*
 * Draws three viewports into one window per frame: a panorama on a flat quad with its own program,
 * then two dewarped views that share the dome mesh and m_program. The viewports, ratios, matrices
 * and camera values are arrays with the same index, 0 for upper left, 1 for the lower half and 2
 * for upper right. The callback in Render fills in the layout before anything is drawn. The left
 * panel has to be drawn before the right one, which copies its camera shift.
 */
#include "WallThreeView.h"

#include "WallTwoView.h"

#include <algorithm>

namespace {

constexpr char kDewarpFragment[] = R"(
uniform float frad;
uniform float fratio;
void main() {
    float s = vTextureCoord.s;
    float t = vTextureCoord.t;
    float fir = fratio * frad * cos(t) + (1.0 - fratio) * frad * (1.0 - t / 1.570795);
    gl_FragColor = pictureAt(vec2(0.5 - fir * sin(s) / 2.0, 0.5 + fir * cos(s) / 2.0));
}
)";

// An equirectangular 180 x 180 degree panorama of the picture circle.
constexpr char kPanoramaFragment[] = R"(
void main() {
    float latitude = 3.1415927 * vTextureCoord.s;
    float longitude = 3.1415927 * (1.0 - vTextureCoord.t);
    float x = -sin(latitude) * cos(longitude);
    float y = cos(latitude);
    float z = sin(latitude) * sin(longitude);
    float phi = atan(y, x) + 3.1415927;
    float p = (0.5 * acos(z)) / (3.1415927 / 2.0);
    gl_FragColor = pictureAt(vec2(p * cos(phi) + 0.5, p * sin(phi) + 0.5));
}
)";

// Corners in triangle strip order, each as x, y, z, s, t. The long side carries s, and
// drawPanorama's quarter turn stands it upright.
constexpr MeshVertex kPanoramaQuad[] = {
    {-1.65f, -1, 0, 0, 0}, {1.65f, -1, 0, 1, 0}, {-1.65f, 1, 0, 0, 1}, {1.65f, 1, 0, 1, 1}};
constexpr float kAngleLimit = 50.4f;
constexpr float kTzFactor = 1.0486f;
constexpr float kCamZ = 2.0f;

/// Width over height in whole numbers, as the panels' frustum takes it; a portrait panel keeps its real shape.
float wholeRatio(int width, int height) {
    // The division drops the fraction: a 959 x 539 panel gives 1 instead of 1.78, while 539 x 959
    // gives 0 and falls back to the real 0.56. The test on height keeps a zero out of the integer
    // division.
    const int quotient = height > 0 ? width / height : 0;
    return quotient > 0 ? static_cast<float>(quotient) : static_cast<float>(width) / static_cast<float>(height);
}

} // namespace

int WallThreeView::Initialize(int, int) {
    m_mesh.build([](double a, double b) { return DomeMesh::domeVertex(a, b, 0.97f); });
    // Handed over as one run of 20 floats, which relies on MeshVertex being exactly five packed
    // floats.
    m_quad = gles::makeVertexBuffer({&kPanoramaQuad[0].x, std::size(kPanoramaQuad) * 5});
    m_initResourceSuc =
        buildProgram(shaders::kMeshVertex, shaders::fragment(kDewarpFragment),
                     {"uMVPMatrix", "aPosition", "aTexCoor", "frad", "fratio", "tex_y", "tex_u", "tex_v"});
    if (m_initResourceSuc)
        m_panorama.reset(gles::buildProgram(shaders::kMeshVertex, shaders::fragment(kPanoramaFragment).c_str()));
    SetEnableGLDepth(false);
    return m_initResourceSuc ? 0 : -1;
}

void WallThreeView::Render(const EffectFrame& frame) {
    if (!m_initResourceSuc)
        return;
    const bool ready = m_window.update(frame.displayWidth, frame.displayHeight, [this](int width, int height) {
        const int halfWidth = width / 2, halfHeight = height / 2;
        // The odd pixels leave a seam: at a width of 1920 the left panel covers columns 0 to 958
        // and the right one starts at 961. The rows part in the same way.
        m_panels = {{{0, halfHeight + 1, halfWidth - 1, halfHeight - 1},
                     {0, 0, width, halfHeight - 1},
                     {halfWidth + 1, halfHeight + 1, halfWidth - 1, halfHeight - 1}}};
        for (size_t panel = 0; panel < kPanels; ++panel)
            m_windowRatio[panel] = wholeRatio(m_panels[panel][2], m_panels[panel][3]);
    });
    if (!ready)
        return;
    ClearFrame();
    drawPanorama(frame.planes);
    drawPanel(0, frame.planes);
    drawPanel(2, frame.planes);
}

void WallThreeView::drawPanorama(const gles::PlaneTextures& planes) {
    RotTranMatrix& matrix = m_matrices[1];
    matrix.identity();
    matrix.push();
    const auto& panel = m_panels[1];
    glViewport(panel[0], panel[1], panel[2], panel[3]);
    // The eye stands 1 from the quad, where the frustum reaches 0.9 to each side, so the quad
    // overfills the viewport: along its long side s from about 0.23 to 0.77 stays in view.
    matrix.setProjectFrustum(-0.9f, 0.9f, -0.9f, 0.9f, 1.0f, 30.0f);
    MatrixLookAt(matrix.view, 0, 0, 1, 0, 0, 0, 0, 1, 0);
    rotate(matrix.view, 90, 0, 0, 1);
    glUseProgram(m_panorama.get());
    glUniformMatrix4fv(glGetUniformLocation(m_panorama.get(), "uMVPMatrix"), 1, GL_FALSE, matrix.finalMatrix().data());
    gles::bindPlanes(m_panorama.get(), planes);
    drawVertices(m_panorama.get(), m_quad.get(), GL_TRIANGLE_STRIP, 4);
    matrix.pop();
}

void WallThreeView::drawPanel(int index, const gles::PlaneTextures& planes) {
    const auto panel = static_cast<size_t>(index);
    RotTranMatrix& matrix = m_matrices[panel];
    matrix.identity();
    matrix.push();
    m_pitch[panel] = std::clamp(m_pitch[panel], -kAngleLimit, kAngleLimit);
    m_yaw[panel] = std::clamp(m_yaw[panel], -kAngleLimit, kAngleLimit);
    // The left panel's camera is moved for its angles before they are fixed, so its first frame stands closer.
    if (index == 0) {
        // On the first frame both angles are 0 and so is the shift; from the second on, yaw is
        // -50.4 and the shift is the full 1.0486.
        m_tz[0] = turnTranslation(m_pitch[0], m_yaw[0], kTzFactor, kAngleLimit);
        m_yaw[0] = -kAngleLimit;
    } else {
        m_tz[2] = m_tz[0];
        m_yaw[2] = kAngleLimit;
    }
    setWindowFrustum(matrix, m_windowRatio[panel], 1.5f, 25.0f);
    MatrixLookAt(matrix.view, 0, 0, kCamZ, 0, 0, -4, 0, 4, -4);
    translate(matrix.view, 0, 0, m_tz[panel]);
    rotate(matrix.view, -m_pitch[panel], 1, 0, 0);
    rotate(matrix.view, -m_yaw[panel], 0, 1, 0);
    const auto& viewport = m_panels[panel];
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    useProgram(matrix.finalMatrix(), planes);
    setUniform("frad", 0.998f);
    // At 0 the shader's cosine term drops out and the radius falls evenly with t: halfway, at t =
    // 0.785, fir is 0.499.
    setUniform("fratio", 0.0f);
    m_mesh.draw(m_program.get());
    matrix.pop();
}
