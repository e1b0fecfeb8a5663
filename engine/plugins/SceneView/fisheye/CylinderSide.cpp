#include "CylinderSide.h"

#include "engine/platform/PlatLog.h"

#include <algorithm>

namespace {

// The strip's width is the whole turn round the circle; its top edge samples radius 0.4991 and its bottom 0.0991.
constexpr char kFragment[] = R"(
uniform float fPt_Zm;
uniform float fPt_L;
uniform float fPt_R;
uniform float fPt_T;
uniform float fPt_B;
void main() {
    float s = 1.0 - vTextureCoord.s;
    float t = 0.00179 + 0.8 * vTextureCoord.t;
    float angle = 1.5708 - 6.2832 * s + fPt_Zm;
    float r = 0.5 - t / 2.0;
    vec2 p = vec2(fPt_L + (fPt_R - fPt_L) * (r * cos(angle) + 0.5), fPt_T + (fPt_B - fPt_T) * (r * sin(angle) + 0.5));
    if (p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0)
        gl_FragColor = vec4(0.0, 0.0, 0.0, 1.0);
    else
        gl_FragColor = pictureAt(p);
}
)";

constexpr MeshVertex kStrip[] = {
    {-6.0f, -1.15f, 0, 0, 1}, {6.0f, -1.15f, 0, 1, 1}, {-6.0f, 1.15f, 0, 0, 0}, {6.0f, 1.15f, 0, 1, 0}};
constexpr float kPinchStep = 0.03375f;
constexpr double kDoubleClickStep = 0.02;
constexpr float kCruiseStep = 0.0021375f;

enum CylinderSideStatus : size_t {
    kZAngle = 132,
    kZoomAngle = 180,
    kZoomTarget = 184,
    kZoomStep = 188,
};

} // namespace

int CylinderSide::Initialize(int, int) {
    PlatLogPrintVerbose("[VideoRender] CylinderSide::Initialize in");
    m_quad = gles::makeVertexBuffer({&kStrip[0].x, std::size(kStrip) * 5});
    m_initResourceSuc =
        buildProgram(shaders::kMeshVertex, shaders::fragment(kFragment), {},
                     {"tex_y", "tex_u", "tex_v", "fPt_Zm", "fPt_L", "fPt_R", "fPt_T", "fPt_B"}, "Init_shader");
    SetEnableGLDepth(false);
    PlatLogPrintVerbose("[VideoRender] CylinderSide::Initialize() out lRet = %d", 0);
    return 0;
}

void CylinderSide::Render(const EffectFrame& frame) {
    const bool ready = m_window.update(frame.displayWidth, frame.displayHeight, [this](int width, int height) {
        const float ratio = static_cast<float>(width) / static_cast<float>(height);
        PlatLogPrintVerbose("[VideoRender] CylinderSide::Render setProjectFrustum.ratio:%f ", ratio);
        setWindowFrustum(m_matrix, ratio, 1.0f, 20.0f);
    });
    if (!ready)
        return;
    ClearFrame();
    glViewport(0, 0, m_window.width(), m_window.height());
    Update_camposrot();
    m_matrix.identity();
    m_matrix.push();
    MatrixLookAt(m_matrix.view, 0, 0, m_tz + 2.0f, 0, 0, 0, 0, 1, 0);
    useProgram(m_matrix.finalMatrix(), frame.planes);
    setUniform("fPt_Zm", m_zoomAngle);
    setUniform("fPt_L", 0);
    setUniform("fPt_R", 1);
    setUniform("fPt_T", 0);
    setUniform("fPt_B", 1);
    drawVertices(m_program.get(), m_quad.get(), GL_TRIANGLE_STRIP, 4);
    m_matrix.pop();
}

void CylinderSide::Update_camposrot() {
    if (m_zoomTarget == 0 && m_zoomStep == 0) {
        m_zoomMoving = m_tz < kTzMax;
        if (m_zoomMoving)
            m_tz = static_cast<float>(m_tz + kDoubleClickStep);
        else
            m_zoomStep = 1;
    } else if (m_zoomTarget == 1 && m_zoomStep == 1) {
        m_zoomMoving = m_tz > kTzMin;
        if (m_zoomMoving)
            m_tz = static_cast<float>(m_tz - kDoubleClickStep);
        else
            m_zoomStep = 0;
    } else if (m_tz < kTzMax - 0.2) {
        m_zoomTarget = 1, m_zoomStep = 0;
    } else {
        m_zoomTarget = 0, m_zoomStep = 1;
    }
    if (m_cruise)
        m_zAngle -= kCruiseStep;
    m_tz = std::max(m_tz, kTzMin);
    if (m_tz > 0)
        m_tz = 0;
    m_zoomAngle = -m_zAngle;
}

void CylinderSide::OnTouchPinch(float zoomRate, float, float) {
    m_cruise = false;
    m_tz += zoomRate > 1.0f ? -kPinchStep : kPinchStep;
}

void CylinderSide::OnDoubleClick(float, float) {
    if (m_zoomMoving)
        return;
    if (m_zoomTarget == 0)
        m_zoomTarget = 1, m_zoomStep = 1;
    else
        m_zoomTarget = 0, m_zoomStep = 0;
}

void CylinderSide::OnTouchMove(float prevX, float, float curX, float) {
    m_cruise = false;
    m_zAngle += (curX - prevX) * 0.1125f * 0.02f;
}

void CylinderSide::StartAcceleratedVelocity(float velocityX, float) {
    m_cruise = false;
    m_zAngle = static_cast<float>(m_zAngle + double{velocityX} * 0.00012375000759959234);
}

void CylinderSide::SetFishEyeCruiseState(bool state, float velocity) {
    m_cruise = state;
    m_cruiseVelocity = velocity;
}

void CylinderSide::saveCurrentStatus(StatusRecord& record) {
    record.put(DomeStatus::kTz, m_tz);
    record.put(kZAngle, m_zAngle);
    record.put(kZoomAngle, m_zoomAngle);
    record.put(kZoomTarget, m_zoomTarget);
    record.put(kZoomStep, m_zoomStep);
    record.put(DomeStatus::kCruise, m_cruise);
    record.put(DomeStatus::kCruiseVelocity, m_cruiseVelocity);
}

void CylinderSide::applyStatus(const StatusRecord& record) {
    m_zAngle = record.getFloat(kZAngle);
    m_tz = record.getFloat(DomeStatus::kTz);
    m_zoomAngle = record.getFloat(kZoomAngle);
    m_cruise = record.getBool(DomeStatus::kCruise);
    m_cruiseVelocity = record.getFloat(DomeStatus::kCruiseVelocity);
    m_zoomTarget = record.getInt(kZoomTarget);
    m_zoomMoving = false;
    m_zoomStep = m_zoomTarget == 0 ? 1 : 0;
}
