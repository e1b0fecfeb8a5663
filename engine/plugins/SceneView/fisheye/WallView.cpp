/*
 * Runs the camera of the wall views as a small state machine that advances once per drawn frame.
 * Gestures only change the wanted position m_tz, the angles or m_maxState; the next Render acts on
 * them, after a cruise step if one is due. Update_camposrot then either continues an animation or
 * follows m_tz, and the resulting distance decides both the pan limits and the shape of the mesh.
 * m_maxState and m_maxMinInit work as a pair: equal values mean an animation is under way or due,
 * differing ones mean rest.
 */
#include "WallView.h"

#include <algorithm>
#include <cmath>

namespace {

// Camera travel per frame, so going from 6.0 to 3.0 takes about 60 frames and depends on the frame
// rate.
constexpr float kAnimationStep = 0.05f;
constexpr float kTouchScale = 0.075f;
constexpr float kCruisePan = 0.2f;

enum WallStatus : size_t {
    kCamRotX = 112,
    kMaxState = 184,
    kMaxMinInit = 188,
    kCruiseDirection = 196,
};

} // namespace

const char WallView::kShapedVertex[] = R"(
attribute vec3 aPosition;
attribute vec2 aTexCoor;
uniform mat4 uMVPMatrix;
uniform float xCoff;
uniform float yCoff;
uniform float zCoff;
varying highp vec2 vTextureCoord;
varying highp vec3 vPosition;
void main() {
    vec3 p = vec3(aPosition.x * xCoff, aPosition.y * yCoff, aPosition.z * zCoff);
    gl_Position = uMVPMatrix * vec4(p, 1.0);
    vPosition = p;
    vTextureCoord = aTexCoor;
}
)";

// The state pair starts as (0, 0), so the first frame enters goToMinState, finds the camera level
// at tzMax and settles at (0, 1) without moving.
WallView::WallView(const WallTuning& tuning)
    : m_tuning(tuning), m_camZ(tuning.tzMax), m_tz(tuning.tzMax), m_lastCamZ(tuning.lastCamZ),
      m_zAngleLimit(tuning.zAngleLimit), m_camRotXLimit(tuning.camRotXLimit) {}

void WallView::Render(const EffectFrame& frame) {
    if (!resourcesReady())
        return;
    const bool usable = m_window.update(frame.displayWidth, frame.displayHeight, [this](int width, int height) {
        setWindowFrustum(m_matrix, static_cast<float>(width) / static_cast<float>(height), 1.0f, 30.0f);
    });
    if (!windowReady(usable))
        return;
    ClearFrame();
    // Runs before the camera update, which picks up the position and state set here within the
    // same frame.
    if (m_cruise)
        Start_autocruise();
    glViewport(0, 0, m_window.width(), m_window.height());
    // Has to precede coefficients(), which reads the camera position set here. It also pushes the
    // matrix that the end of Render pops.
    Update_camposrot(m_matrix);
    useProgram(m_matrix.finalMatrix(), frame.planes);
    const auto [x, y, z] = coefficients();
    setUniform("xCoff", x);
    setUniform("yCoff", y);
    setUniform("zCoff", z);
    setUniform("frad", 0.998f);
    m_mesh.draw(m_program.get());
    m_matrix.pop();
}

std::array<float, 3> WallView::coefficients() const {
    if (m_camZ < m_tuning.tzMin || m_camZ > m_tuning.tzMax)
        return m_tuning.farCoefficients;
    // Runs from 0 at tzMax to 1 at tzMin. In mode 9 a camera at 4.5 gives 0.5, hence x 1.025 and z
    // 0.975.
    const float t = 1 - (m_camZ - m_tuning.tzMin) / (m_tuning.tzMax - m_tuning.tzMin);
    std::array<float, 3> values{};
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = (m_tuning.nearCoefficients[i] - m_tuning.farCoefficients[i]) * t + m_tuning.farCoefficients[i];
    return values;
}

void WallView::Update_camposrot(RotTranMatrix& matrix) {
    if (m_tuning.springsBack && !m_cruise)
        springBack();
    // (0, 0) travels out and ends as (0, 1); (1, 1) travels in and ends as (1, 0). The two resting
    // pairs fall through to zMoveStep.
    if (m_maxState == 0 && m_maxMinInit == 0) {
        if (!goToMinState())
            m_maxMinInit = 1;
        // The limits shrink on the way out and may pull the angles in sooner than the animation
        // would.
        updateRotationLimits();
    } else if (m_maxState != 0 && m_maxMinInit == 1) {
        if (!goToMaxState())
            m_maxMinInit = 0;
        updateRotationLimits();
    } else {
        zMoveStep();
    }
    matrix.identity();
    matrix.push();
    // The up vector leans along the line of sight; only its upright part counts, so the view stays
    // level.
    MatrixLookAt(matrix.view, 0, 0, m_camZ, 0, 0, -4, 0, 4, -4);
    rotate(matrix.model, 180, 0, 0, 1);
    rotate(matrix.view, -m_camRotX, 1, 0, 0);
    rotate(matrix.view, -m_zAngle, 0, 1, 0);
    scale(matrix.model, m_scaleRatio, m_scaleRatio, 1);
}

void WallView::updateRotationLimits() {
    m_tz = std::min(std::max(m_tz, m_tuning.tzMin), m_tuning.tzMax);
    const float far = m_tuning.tzMax * 0.95f;
    if (m_camZ >= m_tuning.tzMin && m_camZ <= far) {
        // The cosine opens the limits slowly at first and fully at tzMin. In mode 9, where far is
        // 5.7, a camera at 4.35 has a share of 0.5 and k = 0.293, which allows a yaw of 9.4 and a
        // pitch of 7.6.
        const double share = 1 - (m_camZ - m_tuning.tzMin) / (far - m_tuning.tzMin);
        const auto k = static_cast<float>(1 - std::cos(share * 3.1415926 * 0.5));
        m_camRotXLimit = m_tuning.maxCamRotX * k;
        m_zAngleLimit = m_tuning.maxZAngle * k;
    } else if (m_camZ > far) {
        m_camRotXLimit = m_zAngleLimit = 0;
    } else {
        m_camRotXLimit = m_tuning.maxCamRotX;
        m_zAngleLimit = m_tuning.maxZAngle;
    }
    m_camRotX = std::clamp(m_camRotX, -m_camRotXLimit, m_camRotXLimit);
    m_zAngle = std::clamp(m_zAngle, -m_zAngleLimit, m_zAngleLimit);
}

void WallView::zMoveStep() {
    // Comes first because pinches add to m_tz without a bound, and this clamps it before the
    // camera takes it over.
    updateRotationLimits();
    m_camZ = m_tz;
    zMove();
    m_tz = m_camZ;
}

void WallView::zMove() {
    const float z = m_camZ, toFar = m_tuning.tzMax - z;
    // Moving out brings both angles to level just as the camera arrives far out.
    if (z > m_lastCamZ && toFar > 1e-7f) {
        // Going from 4.9 to 5.0 with 1.0 still to travel takes a tenth off each angle.
        m_camRotX -= m_camRotX * (z - m_lastCamZ) / toFar;
        m_zAngle -= m_zAngle * (z - m_lastCamZ) / toFar;
    }
    if (m_tuning.tzMax - 0.0001f <= z && z < m_tuning.tzMax + 0.001f)
        m_camRotX = m_zAngle = 0;
    m_lastCamZ = z;
    // Without an animation each side of this line, 5.8 in mode 9, gets its resting pair, so a
    // pinch changes the state without starting an animation. With m_animating set, an interrupted
    // animation is turned into the equal pair for its side and resumes.
    if (z < m_tuning.tzMax - m_tuning.stateBand) {
        if (m_maxMinInit == 0 && m_animating) {
            m_maxMinInit = 1;
            m_animationStarted = false;
        } else if (!m_animating) {
            m_maxMinInit = 0;
        }
        m_maxState = 1;
    } else {
        if (m_maxMinInit == 1 && m_animating) {
            m_maxMinInit = 0;
            m_animationStarted = false;
        } else if (!m_animating) {
            m_maxMinInit = 1;
        }
        m_maxState = 0;
    }
}

bool WallView::goToMaxState() {
    // Stops up to one step short of tzMin, so that the next step cannot pass it.
    if (m_camZ < m_tuning.tzMin + kAnimationStep) {
        m_animating = m_animationStarted = false;
        return false;
    }
    m_animating = m_animationStarted = true;
    m_camZ -= kAnimationStep;
    m_tz = m_camZ;
    return true;
}

bool WallView::goToMinState() {
    if (m_camZ >= m_tuning.tzMax - 0.0001f && std::abs(m_camRotX) < 0.001f && std::abs(m_zAngle) < 0.001f) {
        m_animating = m_animationStarted = false;
        return false;
    }
    // The first call only notes where the animation starts; the camera moves from the second call
    // on.
    if (!m_animationStarted) {
        m_animationCamRotX = m_camRotX;
        m_animationZAngle = m_zAngle;
        m_animationDistance = m_tuning.tzMax - m_camZ;
        m_animationStarted = true;
        return true;
    }
    m_camZ = std::min(m_camZ + kAnimationStep, m_tuning.tzMax);
    m_tz = m_camZ;
    // Yaw and pitch reach level together with the camera reaching far out; without a distance, at once.
    const auto towardsLevel = [this](float& angle, float start) {
        // From 3.0 out to 6.0 a starting yaw of 30 loses 0.5 per frame and is used up in the same
        // 60 frames as the distance.
        const float step = m_animationDistance > 0 ? start * kAnimationStep / m_animationDistance : 0;
        angle = std::abs(angle) > std::abs(step) && m_animationDistance > 0 ? angle - step : 0;
    };
    towardsLevel(m_zAngle, m_animationZAngle);
    towardsLevel(m_camRotX, m_animationCamRotX);
    m_animating = true;
    return true;
}

void WallView::Start_autocruise() {
    if (!ready())
        return;
    m_zAngle = std::clamp(m_zAngle, -m_tuning.maxZAngle, m_tuning.maxZAngle);
    // The cruise first brings the camera in and sweeps only once it is at tzMin, where the limits
    // are fully open.
    if (m_camZ > m_tuning.tzMin) {
        if (m_animating) {
            m_animating = m_animationStarted = false;
            m_maxMinInit = m_maxState == 0 ? 1 : 0;
        }
        m_camZ = std::max(m_camZ - kAnimationStep, m_tuning.tzMin);
        const bool isIn = m_camZ < m_tuning.tzMax - 0.2f;
        // Sets a resting pair, so that Update_camposrot does not run an animation against the
        // cruise.
        m_maxState = isIn ? 1 : 0;
        m_maxMinInit = isIn ? 0 : 1;
        m_tz = m_camZ;
        return;
    }
    // At 0.2 degrees per frame a sweep across mode 9's 64 degrees takes 320 frames; reaching a
    // limit turns it round.
    m_zAngle = static_cast<float>(m_zAngle + double{static_cast<float>(m_cruiseDirection)} * kCruisePan);
    if (m_zAngle >= m_tuning.maxZAngle) {
        m_zAngle = m_tuning.maxZAngle;
        m_cruiseDirection = -1;
    } else if (m_zAngle <= -m_tuning.maxZAngle) {
        m_zAngle = -m_tuning.maxZAngle;
        m_cruiseDirection = 1;
    }
}

void WallView::springBack() {
    if (!m_touchUp || m_animating ||
        (std::abs(m_zAngle) <= m_tuning.zAngleBounce && std::abs(m_camRotX) <= m_tuning.camRotXBounce))
        return;
    constexpr float kStep = 0.3f;
    // Asking for a whole step beyond the bound keeps the angle from crossing it. With a pitch
    // bound of 0.5, an angle of 10 comes to rest at 0.7 after 31 frames.
    if (std::abs(m_zAngle) >= m_tuning.zAngleBounce + kStep)
        m_zAngle += m_zAngle > 0 ? -kStep : kStep;
    if (std::abs(m_camRotX) >= m_tuning.camRotXBounce + kStep)
        m_camRotX += m_camRotX > 0 ? -kStep : kStep;
    updateRotationLimits();
}

void WallView::OnTouchDown(float x, float y) {
    m_cruise = false;
    // Only springBack reads m_touchUp, so clearing it matters just where the tuning springs back.
    if (m_tuning.touchNeedsWindow && x >= 0 && x <= static_cast<float>(m_window.width()) && y >= 0 &&
        y <= static_cast<float>(m_window.height()))
        m_touchUp = false;
}

void WallView::OnTouchMove(float prevX, float prevY, float curX, float curY) {
    m_cruise = false;
    if (!ready() || curX <= 0 || curX > static_cast<float>(m_window.width()) || curY <= 0 ||
        curY > static_cast<float>(m_window.height()))
        return;
    // A drag of 100 pixels turns by 7.5 degrees. The angles are not limited here; the next Render
    // clamps them.
    m_camRotX = static_cast<float>(m_camRotX - double{curY - prevY} * kTouchScale);
    m_zAngle = static_cast<float>(m_zAngle - double{curX - prevX} * kTouchScale);
}

void WallView::OnTouchPinch(float zoomRate, float, float) {
    m_cruise = false;
    // Each call moves by one fixed step, whatever the rate, and a rate of exactly 1 moves out.
    // During a state animation the step is lost, as the animation overwrites m_tz.
    if (ready())
        m_tz += zoomRate > 1.0f ? -m_tuning.pinchStep : m_tuning.pinchStep;
}

void WallView::OnDoubleClick(float, float) {
    m_cruise = false;
    if (!ready())
        return;
    // Flips m_maxState alone, which makes the resting pair equal and so starts the animation on
    // the next frame.
    if (m_maxState == 0 && !m_animating)
        m_maxState = 1;
    else if (m_maxState == 1 && (m_tuning.alwaysLeavesMax || !m_animating))
        m_maxState = 0;
}

void WallView::StartAcceleratedVelocity(float velocityX, float) {
    m_cruise = false;
    if (ready())
        m_zAngle -= velocityX * 0.405f / 1000;
}

void WallView::SetFishEyeCruiseState(bool state, float velocity) {
    m_cruise = state;
    m_cruiseVelocity = velocity;
}

void WallView::saveCurrentStatus(StatusRecord& record) {
    record.put(DomeStatus::kCamZ, m_camZ);
    record.put(DomeStatus::kTz, m_tz);
    record.put(DomeStatus::kZAngle, m_zAngle);
    record.put(kCamRotX, m_camRotX);
    record.put(kMaxState, m_maxState);
    record.put(kMaxMinInit, m_maxMinInit);
    record.put(DomeStatus::kCruise, m_cruise);
    record.put(kCruiseDirection, m_cruiseDirection);
    record.put(DomeStatus::kCruiseVelocity, m_cruiseVelocity);
}

void WallView::applyStatus(const StatusRecord& record) {
    m_camZ = record.getFloat(DomeStatus::kCamZ);
    m_tz = record.getFloat(DomeStatus::kTz);
    m_zAngle = record.getFloat(DomeStatus::kZAngle);
    m_camRotX = record.getFloat(kCamRotX);
    m_maxState = record.getInt(kMaxState);
    m_maxMinInit = record.getInt(kMaxMinInit);
    m_cruise = record.getBool(DomeStatus::kCruise);
    // Any stored value becomes -1 or 1, since a direction of 0 would leave the sweep standing
    // still.
    m_cruiseDirection = record.getInt(kCruiseDirection) < 0 ? -1 : 1;
    m_cruiseVelocity = record.getFloat(DomeStatus::kCruiseVelocity);
}
