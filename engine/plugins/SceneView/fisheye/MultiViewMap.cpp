/*
 * Draws a steerable detail and the overview that brightens its part, and turns touches into the
 * detail's angle and zoom. A touch on the map sets both directly through pointAt, while a drag on
 * the detail changes them step by step. In each drawn frame either springBack moves the tilt or
 * zoomMapping derives it from m_tz, where values above 0 zoom in and values below 0 tilt past the
 * widest view. The detail is square 0 and goes first, because drawing it sets the highlight for
 * square 1.
 */
#include "MultiViewMap.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kRestTilt = -45.5605965f;
constexpr float kRestTranY = 1.8790853f;
constexpr float kRestTranZ = 1.3989465f;
constexpr float kLowTilt = -65.9005966f;
constexpr float kLowTranY = 2.6181979f;
constexpr float kLowTranZ = 0.6856720f;
constexpr float kMaxZoom = kRestTilt / -10;
constexpr float kPullDownScale = 13.5f;
// Zoom at the lowest tilt: (-65.9006 + 45.5606) / 13.5 = -1.50667.
constexpr float kMinZoom = static_cast<float>((double{kLowTilt} - kRestTilt) / kPullDownScale);

} // namespace

int MultiViewMap::Initialize(int, int) {
    return initializeMap({"frad"});
}

void MultiViewMap::Render(const EffectFrame& frame) {
    if (!beginFrame(frame))
        return;
    if (m_cruise)
        m_zAngle += m_cruiseVelocity * 0.043269236f;
    for (size_t square = 0; square < 2; ++square) {
        // zoomMapping would overwrite the pose that springBack has just set, so a frame that
        // springs back skips it.
        if (square == 0 && !springBack())
            zoomMapping();
        RotTranMatrix& matrix = m_matrices[square];
        matrix.identity();
        matrix.push();
        MatrixLookAt(matrix.view, 0, 0, m_camZ[square], 0, 0, -4, 0, 4, -4);
        if (square == 0) {
            rotate(matrix.view, 180, 0, 0, 1);
            rotate(matrix.view, m_rotZ, 1, 0, 0);
            translate(matrix.view, 0, m_tranY, m_tranZ);
            // m_zAngle itself stays unwrapped; the rotation takes the wrapped copy.
            m_angleZ = wrapTurns(m_zAngle);
            rotate(matrix.view, m_angleZ + 180, 0, 0, 1);
        }
        drawSquare(square, frame.planes);
    }
}

// Interpolates the translations between the lowest and the rest pose: halfway, at -55.7306, share
// is 0.5, tranY 2.2486 and tranZ 1.0423. The margin of 0.01 admits rounding at both ends; outside
// it the tilt changes and the translations stay.
void MultiViewMap::setPose(float tilt) {
    m_rotZ = tilt;
    if (tilt >= kLowTilt - 0.01f && tilt <= kRestTilt + 0.01f) {
        const float share = (tilt - kLowTilt) / (kRestTilt - kLowTilt);
        m_tranY = (kRestTranY - kLowTranY) * share + kLowTranY;
        m_tranZ = (kRestTranZ - kLowTranZ) * share + kLowTranZ;
    }
}

// From 0 up, a unit of zoom lifts the tilt by 10 degrees and tranY falls towards 0 at kMaxZoom:
// zoom 2 gives tilt -25.56 and tranY 1.054. Below 0 a unit tilts down by 13.5 degrees, but only
// while m_moveUp is clear and m_pullDownReady set; otherwise the detail returns to rest with zoom
// 0.
void MultiViewMap::zoomMapping() {
    m_tz = std::clamp(m_tz, kMinZoom, kMaxZoom);
    if (m_tz >= 0) {
        m_rotZ = m_tz * 10 + kRestTilt;
        m_tranZ = kRestTranZ;
        m_tranY = (m_rotZ - kRestTilt) / kRestTilt * kRestTranY + kRestTranY;
    } else if (m_pullDownReady && !m_moveUp) {
        setPose(std::clamp(static_cast<float>(double{m_tz} * kPullDownScale + kRestTilt), kLowTilt, 0.0f));
    } else {
        m_rotZ = kRestTilt, m_tranZ = kRestTranZ, m_tranY = kRestTranY, m_tz = 0;
    }
}

bool MultiViewMap::springBack() {
    if (m_moveUp && m_rotZ < kRestTilt) {
        setPose(std::min(m_rotZ + 1.0f, kRestTilt));
        if (m_rotZ >= kRestTilt) {
            m_pullDownReady = true;
            m_tz = 0;
        }
        m_lastMoveUp = m_moveUp;
        return true;
    }
    if (!m_moveUp && m_lastMoveUp && m_rotZ <= kRestTilt) {
        // A new touch right after a release continues the drag from the present tilt.
        m_pullDownReady = true;
        // Inverts the pull-down formula of zoomMapping, which runs next and so arrives at the same
        // tilt: -55.7306 gives zoom -0.7533.
        m_tz = static_cast<float>((double{m_rotZ} - kRestTilt) / kPullDownScale);
    }
    m_lastMoveUp = m_moveUp;
    return false;
}

// The map's centre lies at a quarter of the width and half the height, and u counts to the left.
// In 800 x 400 a touch at (100, 200) has u = 100 and v = 0, so the angle is 90. The radius is half
// the map's diagonal, 282.84, and the zoom (282.84 - 180) * 4.556 / 282.84 = 1.657. The centre
// gives the full zoom; from radius / 1.8 outwards it is 0.
void MultiViewMap::pointAt(float x, float y) {
    const auto width = static_cast<uint32_t>(m_window.width()), height = static_cast<uint32_t>(m_window.height());
    const float u = (static_cast<float>(width >> 1) - x) - static_cast<float>(width >> 2);
    const float v = y - static_cast<float>(height >> 1);
    // The map's centre has no direction: the detail keeps its angle there.
    if (u != 0 || v != 0)
        m_zAngle = static_cast<float>(std::atan(v / u)) * 57.295780490442965f + (u > 0 ? 90.0f : 270.0f);
    const float radius = std::sqrt(static_cast<float>(((height * height) >> 2) + ((width * width) >> 4)));
    const float distance = std::sqrt(u * u + v * v);
    m_tz = std::max((radius - 1.8f * distance) * kMaxZoom / radius, 0.0f);
}

// The middle line belongs to the detail. Only a touch there clears m_moveUp, which a pull-down
// needs.
void MultiViewMap::OnTouchDown(float x, float y) {
    const auto width = static_cast<float>(m_window.width()), height = static_cast<float>(m_window.height());
    const auto half = static_cast<float>(m_window.width() >> 1);
    if (x > 0 && x < half && y > 0 && y < height) {
        pointAt(x, y);
        m_currentIndex = 1;
    } else if (x >= half && x <= width && y >= 0 && y <= height) {
        m_moveUp = false;
        m_currentIndex = 0;
    }
}

// The side where the touch began keeps the drag, even when the finger crosses the middle. On the
// detail, 100 pixels down take 1.125 from the zoom and 100 to the right add 11.25 degrees.
void MultiViewMap::OnTouchMove(float prevX, float prevY, float curX, float curY) {
    if (m_currentIndex == 1) {
        pointAt(curX, curY);
        return;
    }
    m_tz -= (curY - prevY) * 0.1125f * 0.1f;
    m_zAngle += (curX - prevX) * 0.1125f;
}

void MultiViewMap::StartAcceleratedVelocity(float velocityX, float) {
    const float step = std::abs(velocityX) * 5.0625f / 1000;
    m_zAngle += velocityX > 0 ? step : -step;
}

void MultiViewMap::SetFishEyeCruiseState(bool state, float velocity) {
    m_cruiseVelocity = velocity;
    m_cruise = state;
}

void MultiViewMap::saveCurrentStatus(StatusRecord& record) {
    record.put(DomeStatus::kCamZ, m_camZ[0]);
    record.put(DomeStatus::kCamZ + 4, m_camZ[1]);
    record.put(DomeStatus::kTranZ, m_tranZ);
    record.put(DomeStatus::kRotZ, m_rotZ);
    record.put(DomeStatus::kTranY, m_tranY);
    record.put(DomeStatus::kAngleZ, m_angleZ);
    record.put(DomeStatus::kTz, m_tz);
    record.put(DomeStatus::kZAngle, m_zAngle);
    record.put(DomeStatus::kCruise, m_cruise);
    record.put(DomeStatus::kCruiseVelocity, m_cruiseVelocity);
}

// The next frame derives the pose anew from m_tz, unless the restored tilt lies below rest while
// m_moveUp is set: then it springs back from there.
void MultiViewMap::applyStatus(const StatusRecord& record) {
    m_camZ = {record.getFloat(DomeStatus::kCamZ), record.getFloat(DomeStatus::kCamZ + 4)};
    m_tranZ = record.getFloat(DomeStatus::kTranZ);
    m_rotZ = record.getFloat(DomeStatus::kRotZ);
    m_tranY = record.getFloat(DomeStatus::kTranY);
    m_angleZ = record.getFloat(DomeStatus::kAngleZ);
    m_tz = record.getFloat(DomeStatus::kTz);
    m_zAngle = record.getFloat(DomeStatus::kZAngle);
    m_cruise = record.getBool(DomeStatus::kCruise);
    m_cruiseVelocity = record.getFloat(DomeStatus::kCruiseVelocity);
}
