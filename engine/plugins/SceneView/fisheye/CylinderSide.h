#pragma once

#include "FisheyeView.h"

/// Mode 2: the ring of the fisheye circle unrolled into a 360-degree strip, seen from the front. A sideways drag
/// turns it, a pinch or an animated double click moves the camera nearer or farther, and the cruise turns it on.
class CylinderSide final : public FisheyeView {
public:
    const char* name() const override { return "CylinderSide"; }
    int Initialize(int width, int height) override;
    void Render(const EffectFrame& frame) override;

    void OnTouchDown(float, float) override { m_cruise = false; }
    void OnTouchPinch(float zoomRate, float, float) override;
    void OnDoubleClick(float, float) override;
    void OnTouchMove(float prevX, float prevY, float curX, float curY) override;
    void StartAcceleratedVelocity(float velocityX, float) override;
    void SetFishEyeCruiseState(bool state, float velocity) override;
    int GetFishEyeCruiseState() const override { return m_cruise ? 1 : 0; }

    float zAngle() const { return m_zAngle; }
    float cameraOffset() const { return m_tz; }

protected:
    void saveCurrentStatus(StatusRecord& record) override;
    void applyStatus(const StatusRecord& record) override;

private:
    void Update_camposrot();

    gles::Buffer m_quad;
    RotTranMatrix m_matrix;
    float m_zoomAngle = 1.035f; ///< handed to the shader: -zAngle
    float m_zAngle = 2.035f;
    float m_tz = 0;
    int32_t m_zoomTarget = 0, m_zoomStep = 0;
    bool m_zoomMoving = false;
    static constexpr float kTzMin = -0.85f, kTzMax = 0.0f;
    bool m_cruise = false;
    float m_cruiseVelocity = 1.0f;
};
