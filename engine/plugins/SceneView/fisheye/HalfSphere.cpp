/*
 * Draws the fisheye picture on a bowl and moves the camera between an overview above it and a roam
 * pose close in. Touch handlers change only state such as m_tz, m_zAngle and the roam flags;
 * Render() turns that state into a camera once a frame through Update_camposrot(). There a release
 * spring comes first, then either a running transition or the move method of the current state,
 * and last the turn about the z axis. The resulting camera distance also selects the radius law in
 * the shader, so the pose must be updated before the uniforms are set.
 */
#include "HalfSphere.h"

#include "engine/platform/PlatLog.h"

#include <algorithm>
#include <cmath>

namespace {

// Three radius laws of the elevation t, blended by fratio, which follows the camera distance: close in
// (fratio 0) equidistant and sine, far out equidistant and orthographic.
constexpr char kFragment[] = R"(
uniform float frad;
uniform float fratio;
uniform float PlatFlag;
void main() {
    float s = vTextureCoord.s;
    float t = vTextureCoord.t;
    float f = (0.8 - 1.0) * t + 1.0;
    float r1 = frad * f * cos(t);
    float r2 = frad * f * (1.0 - t / 1.570795);
    float r3 = frad * f * (1.0 - sin(t));
    float tm = PlatFlag == 0.0 ? 0.25 : 0.5;
    float m3 = 0.35;
    float r;
    if (fratio >= tm) {
        float q = (fratio - tm) * 2.0;
        r = q * r1 + (1.0 - q) * r2;
    } else {
        float q = fratio * m3 / tm + 1.0 - m3;
        r = q * r2 + (1.0 - q) * r3;
    }
    gl_FragColor = pictureAt(vec2(0.5 - r * sin(s) / 2.0, 0.5 + r * cos(s) / 2.0));
}
)";

constexpr float kRadius = DomeMesh::kRadius;
constexpr float kRoamTilt = -45.560596f;
constexpr float kHorizonTilt = -92.28797f;
// Degrees of tilt for one unit of m_tz, so the roam tilt lies at m_tz = -2.53 and the horizon tilt
// at -5.13 when counted from the overview.
constexpr float kTiltFactor = 18.0f;
constexpr float kStep = 0.120000005f;
// Twenty times kStep, matching the weight of 20 that transitionStep() gives the tilt.
constexpr float kTurnStep = 2.4f;
constexpr float kTouchScale = 0.112500004f;
constexpr float kPinchStep = 0.07875f;
/// A double click's direction that no longer counts.
constexpr float kNoDirection = -160.0f;

// Byte offsets of this view's own fields in the status record, beyond those of DomeStatus. Saving
// and applying must use the same ones.
enum HalfSphereStatus : size_t {
    kRoamState = 208,
    kRoamInit = 220,
    kElastic = 256,
};

} // namespace

// The background comes first because SetInitAnimalSts() reads m_showCloud, which it sets. The
// highest ratio of 0.5 or 1 pairs with the shader's threshold of 0.25 or 0.5 for the same
// platform.
HalfSphere::HalfSphere(uint32_t platform) : m_platform(platform), m_ratioMax(platform == 0 ? 0.5f : 1.0f) {
    SetDisBackGroundSts(true, true);
    SetInitAnimalSts(true);
}

HalfSphere::Pose HalfSphere::roamPose() const {
    return {kRoamTilt, 1.8790853f, 1.3989465f, m_camZMin};
}

// Built on each call because m_camZMax changes with the background settings.
HalfSphere::Pose HalfSphere::overviewPose() const {
    return {0, 0, 0, m_camZMax};
}

int HalfSphere::Initialize(int, int) {
    // The scale of 0.97 flattens the bowl a little: its pole lies at z = -5.82 instead of -6.
    m_mesh.build([](double a, double b) { return DomeMesh::domeVertex(a, b, 0.97f); });
    m_sky.initialize();
    // The sky programs are built only if the view's own program is complete, and both are needed
    // for a frame to be drawn.
    m_initResourceSuc = buildProgram(shaders::kMeshVertex, shaders::fragment(kFragment),
                                     {"aPosition", "aTexCoor", "uMVPMatrix", "frad", "fratio", "tex_y", "tex_u",
                                      "tex_v", "PlatFlag"}) &&
                        m_sky.buildPrograms();
    m_sky.loadCloud();
    SetEnableGLDepth(false);
    const int result = m_initResourceSuc ? 0 : -1;
    if (result != 0)
        PlatLogPrintVerbose("[VideoRender] HalfSphere::Init() mInitResourceSuc = false lRet = %d.", result);
    return result;
}

// Linear in the camera distance and held at both ends: with limits 2 and 7.1, z = 4.55 gives half
// of m_ratioMax. During the opening flight z starts below the minimum, where the ratio is 0.
float HalfSphere::radiusRatio() const {
    if (m_camera.z < m_camZMin)
        return 0;
    if (m_camera.z > m_camZMax)
        return m_ratioMax;
    return (m_camera.z - m_camZMin) * m_ratioMax / (m_camZMax - m_camZMin);
}

void HalfSphere::Render(const EffectFrame& frame) {
    if (!resourcesReady())
        return;
    const bool ready = m_window.update(frame.displayWidth, frame.displayHeight, [this](int width, int height) {
        const float ratio = static_cast<float>(width) / static_cast<float>(height);
        setWindowFrustum(m_matrix, ratio, 1.0f, 25.0f);
        m_sky.setProjection(ratio, 1.0f, 25.0f);
    });
    if (!windowReady(ready))
        return;
    ClearFrame();
    glViewport(0, 0, m_window.width(), m_window.height());
    // The layers behind follow the camera as the last frame left it.
    m_sky.draw({m_camera.z, m_camZMax, m_camZMin, m_camera.rotZ, m_camera.tranY, m_camera.tranZ, m_camera.angleZ},
               m_showCloud, m_showStars);
    m_matrix.identity();
    m_matrix.push();
    Update_camposrot();
    useProgram(m_matrix.finalMatrix(), frame.planes);
    setUniform("PlatFlag", m_platform != 0 ? 1.0f : 0.0f);
    setUniform("frad", 0.998f);
    // Read after Update_camposrot(), so that the radius law fits the distance used in this frame's
    // matrix.
    setUniform("fratio", radiusRatio());
    m_mesh.draw(m_program.get());
    m_matrix.pop();
}

// m_roamState names the wanted pose and m_roamInit tells whether it is reached: 1 in the roam, 0
// in the overview. A mismatch runs a transition. The initial values 0 and 1 are such a mismatch,
// which starts the opening flight.
void HalfSphere::Update_camposrot() {
    if (m_cruise)
        CruiseStep();
    const bool springing = ElasticStep();
    if (m_roamState == 1 && !springing) {
        if (m_roamInit != 0) {
            lookAroundMove();
        } else if (RoamInStep()) {
            m_roamInRunning = true;
        } else {
            // The roam counts m_tz from its own pose, so it restarts at 0; m_elastic lets a later
            // drag tilt beyond that pose.
            m_roamInit = 1, m_tz = 0, m_elastic = true;
        }
    } else if (m_roamState == 0 && !springing) {
        if (m_roamInit == 1) {
            if (RoamOutStep())
                m_roamInRunning = false;
            else
                m_roamInit = 0, m_elastic = false, m_tz = 0;
        } else {
            lookDownMove();
        }
    }
    Mat4& view = m_matrix.view;
    MatrixLookAt(view, 0, 0, m_camera.z, 0, 0, -4, 0, 4, -4);
    rotate(view, 180, 0, 0, 1);
    rotate(view, m_camera.rotZ, 1, 0, 0);
    translate(view, 0, 0, m_camera.tranZ);
    translate(view, 0, m_camera.tranY, 0);
    // Must come before the next rotation, which uses the angleZ it computes from this frame's
    // transition progress.
    UpdateCamAngle();
    rotate(view, m_camera.angleZ + 180, 0, 0, 1);
}

// Interpolates all but the tilt, which the caller has already set, by where rotZ lies between the
// two poses. The poses must differ in tilt, or the share divides by zero.
void HalfSphere::setBetween(const Pose& from, const Pose& to, float rotZ) {
    const float share = (rotZ - from.rotZ) / (to.rotZ - from.rotZ);
    m_camera.tranY = from.tranY + (to.tranY - from.tranY) * share;
    m_camera.tranZ = from.tranZ + (to.tranZ - from.tranZ) * share;
    m_camera.z = from.z + (to.z - from.z) * share;
}

// Returns true while the spring owns the camera, and the caller then skips the other moves. After
// a release it goes back one degree a frame, so from the horizon tilt of -92.29 to -45.56 it takes
// 47 frames.
bool HalfSphere::ElasticStep() {
    const Pose horizon{kHorizonTilt, 3.5770595f, -0.2396684f, m_camZMin};
    if (m_touchUp && m_camera.rotZ < kRoamTilt && !m_transitionStarted) {
        m_camera.rotZ = std::min(m_camera.rotZ + 1.0f, kRoamTilt);
        if (m_camera.rotZ >= kHorizonTilt)
            setBetween(horizon, roamPose(), m_camera.rotZ);
        if (m_camera.rotZ >= kRoamTilt) {
            m_elastic = true;
            // The two states measure m_tz from different origins: the overview needs -2.53 for the
            // roam tilt, the roam needs 0. Otherwise the camera would jump when the move method
            // takes over.
            m_tz = m_roamState == 0 ? kRoamTilt / kTiltFactor : 0;
        }
        m_lastTouchUp = true;
        return true;
    }
    if (!m_touchUp && m_lastTouchUp && m_camera.rotZ < kRoamTilt && !m_transitionStarted) {
        // A new touch continues the drag from the present tilt.
        m_elastic = true;
        // Inverts the tilt formula of the current state. In the roam, a tilt of -63.56 gives m_tz
        // = -1.
        m_tz = m_roamState == 0 ? m_camera.rotZ / kTiltFactor : (m_camera.rotZ - kRoamTilt) / kTiltFactor;
    }
    m_lastTouchUp = m_touchUp;
    return false;
}

// Tilts from the overview by kTiltFactor * m_tz and derives the rest of the pose. At m_tz = -1 the
// tilt is -18: without m_elastic the camera is on the straight way from overview to horizon, with
// z about 6.1, and with it on the way through the roam pose, with z about 5.1 (m_camZMax being
// 7.1).
void HalfSphere::lookDownMove() {
    const Pose horizon{kHorizonTilt, 3.5770595f, -0.2396684f, m_camZMin};
    m_transitionStarted = false;
    // Between -0.1 and 0 m_atEnd keeps its value. Once it is set, a double click returns to the
    // overview instead of entering the roam.
    if (m_tz >= 0) {
        m_tz = 0;
        m_atEnd = false;
    } else if (m_tz <= -0.1f) {
        m_atEnd = true;
        m_doubleClickAngle = kNoDirection;
    }
    m_tz = std::max(m_tz, kHorizonTilt / kTiltFactor);
    m_camera.rotZ = std::clamp(kTiltFactor * m_tz, kHorizonTilt, 0.0f);
    if (!m_elastic)
        setBetween(horizon, overviewPose(), m_camera.rotZ);
    else if (m_camera.rotZ <= kRoamTilt)
        setBetween(horizon, roamPose(), m_camera.rotZ);
    else
        setBetween(roamPose(), overviewPose(), m_camera.rotZ);
}

// Positive m_tz backs the camera out and negative tilts it towards the horizon. With a range of
// 5.1, m_tz = 2.55 puts z at 4.55 and halves the roam tilt; at the full range the pose equals the
// overview.
void HalfSphere::lookAroundMove() {
    const Pose horizon{kHorizonTilt, 3.5770595f, -0.2396684f, m_camZMin};
    const float range = m_camZMax - m_camZMin;
    m_transitionStarted = false;
    m_tz = std::max(std::min(m_tz, range), (kHorizonTilt - kRoamTilt) / kTiltFactor);
    m_atEnd = false;
    if (m_tz > 0) {
        // Backing out towards the overview.
        m_doubleClickAngle = kNoDirection;
        m_camera.z = m_camZMin + m_tz;
        if (m_camera.z >= m_camZMax) {
            m_camera.z = m_camZMax;
            m_atEnd = true;
        }
        const float share = 1 - m_tz / range;
        const Pose roam = roamPose();
        m_camera.rotZ = roam.rotZ * share, m_camera.tranY = roam.tranY * share, m_camera.tranZ = roam.tranZ * share;
    } else if (m_elastic && !m_touchUp) {
        m_camera.rotZ = std::clamp(kTiltFactor * m_tz + kRoamTilt, kHorizonTilt, 0.0f);
        if (m_camera.rotZ <= kRoamTilt)
            setBetween(horizon, roamPose(), m_camera.rotZ);
    } else {
        // Settles exactly on the roam pose, which also removes the small rest that a finished
        // transition leaves.
        const Pose roam = roamPose();
        m_camera.rotZ = roam.rotZ, m_camera.tranY = roam.tranY, m_camera.tranZ = roam.tranZ, m_camera.z = roam.z;
        m_tz = 0;
    }
}

bool HalfSphere::RoamOutStep() {
    if (!m_transitionStarted)
        m_doubleClickAngle = kNoDirection;
    return transitionStep(overviewPose());
}

// Moves the camera one frame towards the target and returns false once done. The first call
// measures the gaps and later ones only use them up. From 7.1 to 2 the longest gap is 5.1, so z
// moves 0.12 a frame while the tilt, weighing 45.56 / 20 = 2.28, moves 1.07 degrees.
bool HalfSphere::transitionStep(const Pose& target) {
    std::array<float*, 4> values{&m_camera.rotZ, &m_camera.tranZ, &m_camera.tranY, &m_camera.z};
    const std::array<float, 4> targets{target.rotZ, target.tranZ, target.tranY, target.z};
    // The tilt's distance counts a twentieth, so that all components arrive together.
    constexpr std::array<float, 4> kWeight{20, 1, 1, 1};
    if (!m_transitionStarted) {
        m_longest = 0;
        for (size_t i = 0; i < 4; ++i) {
            const float gap = targets[i] - *values[i];
            m_directions[i] = gap > 0 ? 1 : gap < 0 ? -1 : 0;
            m_distances[i] = std::abs(gap) / kWeight[i];
            m_longest = std::max(m_longest, m_distances[i]);
        }
        m_transitionTotal = m_transitionRemain = m_longest;
        m_transitionStarted = true;
    }
    m_transitionRemain -= kStep;
    // Equal poses leave m_longest at 0 and end here, before the division by it.
    // m_transitionStarted stays set until a move method clears it.
    if (m_transitionRemain < kStep) {
        m_transitionRemain = 0;
        return false;
    }
    if (std::ranges::all_of(m_directions, [](int direction) { return direction == 0; }))
        return false;
    bool allStopped = true, allHadDistance = true;
    for (size_t i = 0; i < 4; ++i) {
        allHadDistance = allHadDistance && m_distances[i] > 0;
        if (m_directions[i] == 0)
            continue;
        const float step = (i == 0 ? kTurnStep : kStep) * m_distances[i] / m_longest;
        // A component stops short rather than overshoot its target.
        if (step > (targets[i] - *values[i]) * static_cast<float>(m_directions[i])) {
            m_directions[i] = 0;
            continue;
        }
        *values[i] += step * static_cast<float>(m_directions[i]);
        allStopped = false;
    }
    if (allStopped && allHadDistance) {
        m_transitionRemain = 0;
        return false;
    }
    return true;
}

// Adds the turn made so far to m_zAngle, in proportion to the transition's progress, and folds it
// in for good at the end.
void HalfSphere::UpdateCamAngle() {
    m_zAngle = wrapTurns(m_zAngle);
    if (m_transitionRemain < kStep) {
        // The turn of the transition that just finished stays.
        m_zAngle += (m_transitionTotal - m_transitionRemain) * m_angleSpeed;
        m_transitionTotal = m_transitionRemain = m_angleSpeed = 0;
        m_camera.angleZ = m_zAngle;
        m_initialFlight = false;
        return;
    }
    if (m_transitionTotal > 0) {
        if (m_roamInRunning) {
            const float a = m_doubleClickAngle;
            // Spreads a turn that depends on the clicked direction over the transition: 90 gives
            // -(90 - 10) = -80 degrees in all, and 270 gives 360 - 270 - 10 = 80.
            if (a >= 0 && a <= 180) {
                const float e = 90 - std::abs(a - 90);
                m_angleSpeed = -(a - e * (a > 90 ? 55.0f : 10.0f) / 90) / m_transitionTotal;
            } else {
                const float e = 90 - std::abs(270 - a);
                m_angleSpeed = (360 - a - e * (a < 270 ? 55.0f : 10.0f) / 90) / m_transitionTotal;
            }
        } else {
            // The opening flight from -0.8 to 7.1 covers 7.9 units at 45.6 degrees each, about one
            // full turn; an ordinary flight out of 5.1 units turns about 122 degrees.
            m_angleSpeed = m_initialFlight ? kTurnStep * 10 * 1.9f : kTurnStep * 10;
        }
    }
    m_camera.angleZ = m_zAngle + (m_transitionTotal - m_transitionRemain) * m_angleSpeed;
}

void HalfSphere::CruiseStep() {
    m_zAngle = static_cast<float>(m_zAngle + m_cruiseVelocity * 0.08653846497719105);
    if (m_zAngle <= -360)
        m_zAngle += 360;
    else if (m_zAngle >= 360)
        m_zAngle -= 360;
}

// Both axes run at the same rate: 100 units across turn 20.25 degrees, and 100 units down lower
// m_tz by 1.125, which is also 20.25 degrees of tilt.
void HalfSphere::OnTouchMove(float prevX, float prevY, float curX, float curY) {
    m_cruise = false;
    m_zAngle += (curX - prevX) * 1.8f * kTouchScale;
    m_tz -= (curY - prevY) * kTouchScale * 0.1f;
}

// Only the direction of the pinch counts, one fixed step per call; a rate of exactly 1 counts as
// zooming out.
void HalfSphere::OnTouchPinch(float zoomRate, float, float) {
    m_cruise = false;
    m_tz += zoomRate > 1.0f ? -kPinchStep : kPinchStep;
}

// A fling is applied at once, not over frames: a velocity of 2000 turns 12.15 degrees.
void HalfSphere::StartAcceleratedVelocity(float velocityX, float) {
    m_cruise = false;
    const float turn = std::abs(velocityX) * 6.075001f / 1000;
    m_zAngle += velocityX >= 0 ? turn : -turn;
}

void HalfSphere::OnDoubleClick(float x, float y) {
    // At the end of the range, flipping m_roamInit flies back to the pose of the current state;
    // elsewhere the state itself changes.
    if (m_atEnd)
        m_roamInit = (m_roamInit + 1) % 2;
    else if (m_roamState == 0)
        m_roamState = 1;
    else if (m_roamState == 1)
        m_roamState = 0;
    const auto centreX = static_cast<float>(m_window.width() / 2), centreY = static_cast<float>(m_window.height() / 2);
    // The centre itself has no direction: the last one stays.
    if (x == centreX && y == centreY)
        return;
    const float q = (y - centreY) / (x - centreX);
    // The arctangent covers half a turn, and the side of the click supplies the rest: straight
    // right gives 90, straight left 270.
    m_doubleClickAngle = static_cast<float>(std::atan(double{q}) * 180 / 3.1415926 + (x > centreX ? 90 : 270));
}

void HalfSphere::SetDisBackGroundSts(bool cloud, bool stars) {
    m_camZMax = cloud ? 1.5f * kRadius - 1.9f : kRadius + 0.1f;
    m_showCloud = cloud;
    m_showStars = stars;
}

// Without the animation the camera already stands at the overview distance, so the first
// transition can end at once.
void HalfSphere::SetInitAnimalSts(bool animate) {
    if (!animate) {
        m_camera.z = m_camZMax;
        return;
    }
    if (m_showCloud) {
        m_camera.z = -0.8f;
    } else {
        m_camZMax = 6.1f;
        m_camera.z = -1.8999999f;
    }
    m_initialFlight = true;
}

void HalfSphere::saveCurrentStatus(StatusRecord& record) {
    record.put(DomeStatus::kCamZ, m_camera.z);
    record.put(DomeStatus::kTranZ, m_camera.tranZ);
    record.put(DomeStatus::kRotZ, m_camera.rotZ);
    record.put(DomeStatus::kTranY, m_camera.tranY);
    record.put(DomeStatus::kAngleZ, m_camera.angleZ);
    record.put(DomeStatus::kTz, m_tz);
    record.put(DomeStatus::kZAngle, m_zAngle);
    record.put(DomeStatus::kCruise, m_cruise);
    record.put(DomeStatus::kCruiseVelocity, m_cruiseVelocity);
    record.put(kRoamState, m_roamState);
    record.put(kRoamInit, m_roamInit);
    record.put(kElastic, m_elastic);
}

void HalfSphere::applyStatus(const StatusRecord& record) {
    // The values follow the declaration order of Camera, not the order of the offsets.
    m_camera = {record.getFloat(DomeStatus::kCamZ), record.getFloat(DomeStatus::kRotZ),
                record.getFloat(DomeStatus::kTranZ), record.getFloat(DomeStatus::kTranY),
                record.getFloat(DomeStatus::kAngleZ)};
    m_tz = record.getFloat(DomeStatus::kTz);
    m_zAngle = record.getFloat(DomeStatus::kZAngle);
    m_cruise = record.getBool(DomeStatus::kCruise);
    m_cruiseVelocity = record.getFloat(DomeStatus::kCruiseVelocity);
    m_roamState = record.getInt(kRoamState);
    // Marks the restored state as reached, so a view saved in the middle of a transition resumes
    // settled instead of replaying it.
    m_roamInit = m_roamState == 1 ? 1 : m_roamState == 0 ? 0 : record.getInt(kRoamInit);
    m_elastic = record.getBool(kElastic);
    m_transitionStarted = false;
    m_transitionRemain = m_transitionTotal = 0;
}
