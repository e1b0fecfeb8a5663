#include "CylinderSphere.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr char kFragment[] = R"(
void main() {
    gl_FragColor = pictureAt(vTextureCoord);
}
)";

constexpr CylinderSphere::Constants kCylinder{
    .blend = 0.6f,
    .innerRadius = 0.1f,
    .zOffset = -0.5,
    .zScale = 1.0619999f,
    .sOffset = 0.0f,
    .sScale = 1.0f,
    .camZBase = 16.2f,
    .camRotXBase = -118.307f,
    .xAngleMax = 58.123f,
    .xAngleMin = -1.0429993f,
    .tranYAbove = -0.1536f,
    .tranYBelow = 0.158f,
};
constexpr CylinderSphere::Constants kHemisphere{
    .blend = 0.4f,
    .innerRadius = 0.0f,
    .zOffset = -0.35,
    .zScale = 1.1f,
    .sOffset = 1.0f,
    .sScale = -1.0f,
    .camZBase = 14.05f,
    .camRotXBase = -126.06f,
    .xAngleMax = 56.119995f,
    .xAngleMin = -4.3200073f,
    .tranYAbove = -0.0f,
    .tranYBelow = 0.378f,
};
constexpr float kRadius = DomeMesh::kRadius;
constexpr float kSpan = DomeMesh::kSpan;
/// The sampled circle's radius; its sign turns the picture by half a turn.
constexpr float kTextureRadius = -0.998f;
constexpr float kTouchScale = 0.112500004f;
constexpr float kPinchStep = 0.077175f;
constexpr double kCruiseStep = 0.039375;

enum CylinderSphereStatus : size_t {
    kCamTranY = 48,
    kXAngle = 136,
};

} // namespace

const CylinderSphere::Constants& CylinderSphere::constantsOf(Shape shape) {
    return shape == Shape::Cylinder ? kCylinder : kHemisphere;
}

CylinderSphere::CylinderSphere(Shape shape)
    : m_shape(shape), m_constants(constantsOf(shape)), m_camZ(m_constants.camZBase + kRadius) {}

int CylinderSphere::Initialize(int, int) {
    const Constants& c = m_constants;
    const bool isBowl = m_shape == Shape::Hemisphere;
    m_mesh.build([&c, isBowl](double a, double b) {
        const auto height = static_cast<float>(isBowl ? std::cos(b) : 1.0);
        const auto bf = static_cast<float>(b);
        const float rho = kTextureRadius * ((1 - c.blend) * (1 + 2 * (c.innerRadius - 1) * bf / kSpan) +
                                            c.blend * (1 - (1 - c.innerRadius) * static_cast<float>(std::sin(b))));
        return MeshVertex{-kRadius * static_cast<float>(std::sin(a)) * height,
                          -kRadius * static_cast<float>(std::cos(a)) * height,
                          -kRadius * c.zScale * static_cast<float>(c.zOffset + std::sin(b)),
                          c.sScale * (static_cast<float>(std::sin(a)) * rho + 1) / 2 + c.sOffset,
                          (static_cast<float>(std::cos(a)) * rho + 1) / 2};
    });
    m_initResourceSuc = buildProgram(shaders::kMeshVertex, shaders::fragment(kFragment),
                                     {"aPosition", "aTexCoor", "uMVPMatrix", "tex_y", "tex_u", "tex_v"});
    SetEnableGLDepth(true);
    return m_initResourceSuc ? 0 : -1;
}

void CylinderSphere::Render(const EffectFrame& frame) {
    if (!resourcesReady())
        return;
    const bool ready = m_window.update(frame.displayWidth, frame.displayHeight, [this](int width, int height) {
        setWindowFrustum(m_matrix, static_cast<float>(width) / static_cast<float>(height), 3.0f, 33.0f);
    });
    if (!windowReady(ready, "mbViewWndInit"))
        return;
    ClearFrame();
    glViewport(0, 0, m_window.width(), m_window.height());
    m_matrix.identity();
    m_matrix.push();
    Update_camposrot();
    drawMesh(m_matrix.finalMatrix(), frame.planes);
    m_matrix.pop();
}

void CylinderSphere::Update_camposrot() {
    const Constants& c = m_constants;
    m_tz = std::clamp(m_tz, -1.0f, 1.0f);
    m_camZ = kRadius / 1.0f + c.camZBase + m_tz;
    m_zAngle = wrapTurns(m_zAngle);
    m_camRotZ = m_zAngle;
    m_xAngle = std::clamp(wrapTurns(m_xAngle), c.xAngleMin, c.xAngleMax);
    m_camRotX = c.camRotXBase + m_xAngle;
    const float middle = (c.xAngleMax + c.xAngleMin) / 2, e = m_xAngle - middle;
    if (e < 0) {
        m_camTranY = e / (c.xAngleMin - middle) * c.tranYBelow;
    } else {
        // The bowl draws nearer as it is tilted towards its upper limit.
        if (m_shape == Shape::Hemisphere)
            m_camZ -= 1.5f * e / (c.xAngleMax - middle);
        m_camTranY = e / (c.xAngleMax - middle) * c.tranYAbove;
    }
    if (m_cruise)
        m_zAngle = static_cast<float>(m_zAngle - kCruiseStep);
    MatrixLookAt(m_matrix.view, 0, 0, m_camZ, 0, 0, 0, 0, 1, 0);
    rotate(m_matrix.view, 180, 1, 0, 0);
    rotate(m_matrix.view, 180, 0, 1, 0);
    translate(m_matrix.view, 0, m_camTranY, 0);
    rotate(m_matrix.view, 180 - m_camRotX, 1, 0, 0);
    rotate(m_matrix.view, 180 - m_camRotZ, 0, 0, 1);
}

void CylinderSphere::OnTouchPinch(float zoomRate, float, float) {
    m_cruise = false;
    m_tz += zoomRate > 1.0f ? -kPinchStep : kPinchStep;
}

void CylinderSphere::OnTouchMove(float prevX, float prevY, float curX, float curY) {
    m_cruise = false;
    m_xAngle -= (curY - prevY) * kTouchScale;
    m_zAngle += (curX - prevX) * kTouchScale;
}

void CylinderSphere::StartAcceleratedVelocity(float velocityX, float) {
    m_cruise = false;
    // The two directions turn by different amounts.
    const double speed = std::abs(double{velocityX});
    if (velocityX > 0)
        m_zAngle = static_cast<float>(m_zAngle + speed * 6.075001f / 1000);
    else
        m_zAngle = static_cast<float>(m_zAngle - speed * 7.5937505f / 1000);
}

void CylinderSphere::saveCurrentStatus(StatusRecord& record) {
    record.put(DomeStatus::kCamZ, m_camZ);
    record.put(kCamTranY, m_camTranY);
    record.put(DomeStatus::kTz, m_tz);
    record.put(DomeStatus::kZAngle, m_zAngle);
    record.put(kXAngle, m_xAngle);
    record.put(DomeStatus::kCruise, m_cruise);
    record.put(DomeStatus::kCruiseVelocity, m_cruiseVelocity);
}

void CylinderSphere::applyStatus(const StatusRecord& record) {
    m_camZ = record.getFloat(DomeStatus::kCamZ);
    m_camTranY = record.getFloat(kCamTranY);
    m_tz = record.getFloat(DomeStatus::kTz);
    m_zAngle = record.getFloat(DomeStatus::kZAngle);
    m_xAngle = record.getFloat(kXAngle);
    m_cruise = record.getBool(DomeStatus::kCruise);
    m_cruiseVelocity = record.getFloat(DomeStatus::kCruiseVelocity);
}
