/*
 * Draws two square panels, index 0 the steerable one and index 1 the overview seen from farther
 * away. Drags and flings become angle changes and taps become target angles; both go through
 * moveBy, which feeds changePitch and changeYaw in small pieces so that one angle gives way to the
 * other. Only taps at the overview's edges set the angles directly. Render then clamps the angles
 * and derives the steerable camera's shift from them, so the gestures never touch the camera
 * itself.
 */
#include "WallTwoView.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kTzFactor = 1.0486f;
constexpr float kMoveStep = 1.44f;

// Offsets in the status record. Each names a pair of floats 4 apart, one per panel, so yaw takes
// 96 and 100.
enum WallTwoStatus : size_t { kCamZ = 0, kTz = 16, kYaw = 96, kPitch = 112 };

/// One angle's change, which gives way in the other so that |a| + |b| stays within the limit.
void changeKeepingSum(float& changed, float& other, float delta, float limit) {
    // An angle already past the limit takes no change that would push it further, and the other
    // angle stays as it is.
    if ((changed > limit && delta > 0) || (changed < -limit && delta < 0))
        return;
    changed += delta;
    if (changed > 0) {
        // With a limit of 50.4, raising 30 by 10 while the other is 15 makes 55, so the other
        // drops to 10.4. The remaining branches mirror this for the other signs.
        if (other >= 0 && changed + other > limit)
            other = limit - changed;
        if (other < 0 && changed - other > limit)
            other = changed - limit;
    } else {
        if (other >= 0 && changed - other < -limit)
            other = limit + changed;
        if (other < 0 && other + changed < -limit)
            other = -limit - changed;
    }
}

} // namespace

float turnTranslation(float pitch, float yaw, float factor, float limit) {
    const float m = std::sqrt(pitch * pitch + yaw * yaw) / limit;
    float k = 1;
    // Both angles must exceed 0.5 before their ratio counts, which also keeps a zero yaw out of
    // the division. Pitch 10 and yaw 40 give m 0.818 and k 0.75, so a factor of 1.0486 yields
    // 0.643; equal angles give 0.
    if (std::abs(yaw) > 0.5f && std::abs(pitch) > 0.5f) {
        const float q = std::abs(pitch / yaw);
        k = q <= 1 ? 1 - q : 1 - 1 / q;
    }
    return factor * m * k;
}

int WallTwoView::Initialize(int, int) {
    return initializeMap({"uMVPMatrix", "frad"});
}

void WallTwoView::Render(const EffectFrame& frame) {
    if (!beginFrame(frame))
        return;
    for (size_t panel = 0; panel < 2; ++panel) {
        RotTranMatrix& matrix = m_matrices[panel];
        matrix.identity();
        matrix.push();
        // The steering tests an angle before adding to it, so a step can end past the limit, and
        // restored angles arrive unchecked; both are brought back here before use.
        m_pitch[panel] = std::clamp(m_pitch[panel], -kAngleLimit, kAngleLimit);
        m_yaw[panel] = std::clamp(m_yaw[panel], -kAngleLimit, kAngleLimit);
        // Has to follow the clamping. Panel 1's own shift and angles stay 0 unless applyStatus
        // sets them.
        m_tz[0] = turnTranslation(m_pitch[0], m_yaw[0], kTzFactor, kAngleLimit);
        MatrixLookAt(matrix.view, 0, 0, m_camZ[panel], 0, 0, -4, 0, 4, -4);
        translate(matrix.view, 0, 0, m_tz[panel]);
        rotate(matrix.view, -m_pitch[panel], 1, 0, 0);
        rotate(matrix.view, -m_yaw[panel], 0, 1, 0);
        drawSquare(panel, frame.planes);
    }
}

void WallTwoView::changePitch(float delta) {
    changeKeepingSum(m_pitch[0], m_yaw[0], delta, kAngleLimit);
}

void WallTwoView::changeYaw(float delta) {
    changeKeepingSum(m_yaw[0], m_pitch[0], delta, kAngleLimit);
}

void WallTwoView::moveBy(float deltaPitch, float deltaYaw) {
    float steps = 1;
    // Splits a large change into pieces of at most 1.44 on the larger axis. Pitch and yaw take
    // turns, so each gives way gradually instead of the first one taking the whole limit.
    if (std::abs(deltaPitch) > kMoveStep || std::abs(deltaYaw) > kMoveStep)
        steps = std::max(std::abs(deltaPitch), std::abs(deltaYaw)) / kMoveStep;
    if (steps <= 0)
        return;
    for (float done = 0; steps > done; done += kMoveStep) {
        changePitch(deltaPitch / steps);
        changeYaw(deltaYaw / steps);
    }
}

void WallTwoView::goToTarget(float yawTarget, float pitchTarget) {
    const float reach = kAngleLimit + 5;
    if (yawTarget > 0 && pitchTarget >= 0) {
        // Shrinking both by the same factor keeps the tap's direction: 50.4 and 50.4 take seven
        // rounds to reach 26.0 each, within the reach of 55.4. changeKeepingSum removes what still
        // exceeds the limit.
        while (yawTarget + pitchTarget > reach)
            yawTarget *= 0.91f, pitchTarget *= 0.91f;
    } else if ((yawTarget > 0 && pitchTarget < 0 && pitchTarget - yawTarget < -reach) ||
               (yawTarget <= 0 && pitchTarget >= 0 && pitchTarget - yawTarget > reach) ||
               (yawTarget <= 0 && pitchTarget < 0 && yawTarget + pitchTarget < -reach)) {
        yawTarget *= 0.91f, pitchTarget *= 0.91f;
    }
    moveBy(pitchTarget - m_pitch[0], yawTarget - m_yaw[0]);
}

// Takes a point already mirrored by OnTouchDown. `width` is the whole window's, so the overview
// ends at width / 2 and its middle lies at width / 4.
void WallTwoView::pickTarget(float x, float y, float width, float height) {
    const float middle = height / 2, band = height / 100;
    const bool midHeight = y > middle - band && y < middle + band;
    const bool quarterWidth = x > width / 4 - width / 200 && x < width / 4 + width / 200;
    // Taps at the overview's edges snap straight to the limits.
    if (x < width / 200 && midHeight) {
        m_yaw[0] = kAngleLimit, m_pitch[0] = 0;
        return;
    }
    if (x > 0.495f * width && midHeight) {
        m_yaw[0] = -kAngleLimit, m_pitch[0] = 0;
        return;
    }
    if (y < band && quarterWidth) {
        m_yaw[0] = 0, m_pitch[0] = kAngleLimit;
        return;
    }
    if (y > height - band && quarterWidth) {
        m_yaw[0] = 0, m_pitch[0] = -kAngleLimit;
        return;
    }
    // The margins count as the edge and the slope stretches what lies between them over the full
    // half. At a width of 1500 the margin is 200 and the slope 2.14, so x = 300 becomes 214.3 and
    // yields a yaw of 21.6.
    const float margin = width / 15 + width / 15, slope = width / (width - 4 * margin);
    float across = x;
    if (x < margin)
        across = 0;
    else if (x < width / 2 - margin)
        across = slope * (x - margin);
    else if (x > width / 2 - margin && x < width / 2)
        across = static_cast<float>(static_cast<int>(width) / 2);
    const float margin2 = height / 15 * 0.75f, slope2 = height / (height - 2 * margin2);
    float up = y;
    if (y < margin2)
        up = 0;
    else if (y < height - margin2)
        up = slope2 * (y - margin2);
    else if (y > height - margin2 && y < height)
        up = height;
    goToTarget(kAngleLimit * (width / 4 - across) / (width / 4), kAngleLimit * (height / 2 - up) / (height / 2));
}

void WallTwoView::OnTouchDown(float x, float y) {
    const auto half = static_cast<float>(m_window.width() / 2), height = static_cast<float>(m_window.height());
    // Mirrors the tap in both directions, so the overview's left edge leads to negative yaw. Taps
    // elsewhere change nothing.
    if (x > 0 && x < half && y > 0 && y < height)
        pickTarget(half - x, height - y, static_cast<float>(m_window.width()), height);
}

void WallTwoView::OnTouchMove(float prevX, float prevY, float curX, float curY) {
    const auto dx = static_cast<float>((double{curX} - prevX) * 0.15);
    const auto dy = static_cast<float>((double{curY} - prevY) * 0.15);
    const auto half = static_cast<float>(m_window.width() / 2), height = static_cast<float>(m_window.height());
    // On the overview the brightened part follows the finger; on the panel the picture moves the other way.
    if (curX >= 0 && curX < half && curY >= 0 && curY < height) {
        m_dragSign = -1;
        // With the 0.15 above this makes 0.03 degrees per pixel, so a drag of 100 pixels turns by
        // 3.
        moveBy(dy * 0.2f, dx * 0.2f);
    } else {
        m_dragSign = 1;
        moveBy(dy * -0.2f, dx * -0.2f);
    }
}

void WallTwoView::StartAcceleratedVelocity(float velocityX, float velocityY) {
    const auto sign = static_cast<float>(m_dragSign);
    // A horizontal velocity of 1000 turns yaw by 0.405, a vertical one pitch by 0.3375. Before the
    // first drag m_dragSign is 0 and a fling adds nothing.
    moveBy(0, sign * (1.2f * velocityX > 0 ? 3.0f : -3.0f) * 0.1125f * std::abs(1.2f * velocityX) / 1000);
    moveBy(sign * (velocityY > 0 ? 3.0f : -3.0f) * 0.1125f * std::abs(velocityY) / 1000, 0);
}

void WallTwoView::saveCurrentStatus(StatusRecord& record) {
    for (size_t panel = 0; panel < 2; ++panel) {
        record.put(kCamZ + 4 * panel, m_camZ[panel]);
        record.put(kTz + 4 * panel, m_tz[panel]);
        record.put(kYaw + 4 * panel, m_yaw[panel]);
        record.put(kPitch + 4 * panel, m_pitch[panel]);
    }
}

void WallTwoView::applyStatus(const StatusRecord& record) {
    for (size_t panel = 0; panel < 2; ++panel) {
        m_camZ[panel] = record.getFloat(kCamZ + 4 * panel);
        // The steerable panel's shift is replaced at the next Render, which works it out from the
        // restored angles.
        m_tz[panel] = record.getFloat(kTz + 4 * panel);
        m_yaw[panel] = record.getFloat(kYaw + 4 * panel);
        m_pitch[panel] = record.getFloat(kPitch + 4 * panel);
    }
}
