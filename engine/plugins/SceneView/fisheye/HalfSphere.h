#pragma once

#include "FisheyeView.h"
#include "SkyBackground.h"

/// Mode 1: the picture on a hemisphere, dewarped with a radius law that follows the camera distance. The overview
/// looks down on the whole bowl; the roam stands close in and looks around. A double click animates between them,
/// a tilt beyond the roam pose springs back on release, and at start the camera flies out while making a turn.
/// Behind the bowl a turning cloud picture and a twinkling star field may be drawn.
class HalfSphere final : public FisheyeView {
public:
    explicit HalfSphere(uint32_t platform);

    const char* name() const override { return "HalfSphere"; }
    int Initialize(int width, int height) override;
    void Render(const EffectFrame& frame) override;

    void OnTouchDown(float, float) override { m_touchUp = false, m_cruise = false; }
    void OnTouchUp(float, float) override { m_touchUp = true; }
    void OnTouchPinch(float zoomRate, float, float) override;
    void OnDoubleClick(float x, float y) override;
    void OnTouchMove(float prevX, float prevY, float curX, float curY) override;
    void StartAcceleratedVelocity(float velocityX, float) override;
    void SetFishEyeCruiseState(bool state, float velocity) override { m_cruise = state, m_cruiseVelocity = velocity; }
    int GetFishEyeCruiseState() const override { return m_cruise ? 1 : 0; }
    void SetDisBackGroundSts(bool cloud, bool stars) override;
    void SetInitAnimalSts(bool animate) override;
    bool animatesOnItsOwn() const override { return m_showCloud || m_showStars; }

    /// The camera as it was last placed.
    struct Camera {
        float z = -0.8f; ///< position on the z axis
        float rotZ = 0;  ///< tilt about x, degrees
        float tranZ = 0, tranY = 0;
        float angleZ = 0; ///< turn applied this frame
    };
    const Camera& camera() const { return m_camera; }
    int roamState() const { return m_roamState; }
    float zAngle() const { return m_zAngle; }
    float radiusRatio() const;

protected:
    void saveCurrentStatus(StatusRecord& record) override;
    void applyStatus(const StatusRecord& record) override;

private:
    struct Pose {
        float rotZ, tranY, tranZ, z;
    };

    void Update_camposrot();
    bool ElasticStep();
    void lookDownMove();
    void lookAroundMove();
    bool RoamInStep() { return transitionStep(roamPose()); }
    bool RoamOutStep();
    bool transitionStep(const Pose& target);
    void UpdateCamAngle();
    void CruiseStep();
    Pose roamPose() const;
    Pose overviewPose() const;
    void setBetween(const Pose& from, const Pose& to, float rotZ);

    const uint32_t m_platform;
    RotTranMatrix m_matrix;
    SkyBackground m_sky;
    Camera m_camera;
    float m_zAngle = 0;
    float m_tz = 0;
    float m_camZMax = 7.1f;
    const float m_camZMin = 2.0f;
    const float m_ratioMax;
    int32_t m_roamState = 0;
    int32_t m_roamInit = 1;
    bool m_atEnd = false; ///< the camera is at the end of its range: a double click resets
    bool m_elastic = false;
    bool m_touchUp = true;
    bool m_lastTouchUp = false;
    float m_doubleClickAngle = 160.0f;
    float m_transitionRemain = 0, m_transitionTotal = 0;
    float m_angleSpeed = 160.0f;
    std::array<int, 4> m_directions{};
    std::array<float, 4> m_distances{};
    float m_longest = 0;
    bool m_transitionStarted = false;
    bool m_roamInRunning = false;
    bool m_cruise = false;
    float m_cruiseVelocity = 1.0f;
    bool m_initialFlight = true;
    bool m_showCloud = true, m_showStars = true;
};
