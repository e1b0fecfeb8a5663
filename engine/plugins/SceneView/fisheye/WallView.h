#pragma once

#include "FisheyeView.h"

/// What tells the two wall views apart (modes 9 and 10): their camera range, limits, shapes and a few rules.
struct WallTuning {
    float tzMax = 6.0f;      ///< the min state's camera position: far out, everything in sight
    float tzMin = 3.0f;      ///< the max state's: close in
    float maxZAngle = 32.0f; ///< yaw and pitch limits fully in
    float maxCamRotX = 26.0f;
    float zAngleLimit = 32.0f, camRotXLimit = 26.0f; ///< the limits at the start
    float lastCamZ = 6.0f;
    float pinchStep = 0.115425f;
    float stateBand = 0.2f; ///< how far below tzMax the interactive camera switches to the max state
    /// The mesh's shape coefficients at tzMax and at tzMin, and below that far end the interpolation stops.
    std::array<float, 3> farCoefficients{1.0f, 1.0f, 1.25f};
    std::array<float, 3> nearCoefficients{1.05f, 1.0f, 0.7f};
    bool springsBack = false; ///< a released view returns towards level, beyond these
    float zAngleBounce = 37.0f, camRotXBounce = 0.5f;
    /// A double click leaves the max state also while an animation runs.
    bool alwaysLeavesMax = false;
    bool touchNeedsWindow = false; ///< a touch down counts only inside the window
};

/// A view of a wall camera's dome from in front, with two resting states: the min state far out with the whole
/// picture and no panning, the max state close in with panning within limits. A double click animates between
/// them, a pinch moves the camera freely and the state follows the distance, the cruise moves in and then sweeps.
class WallView : public FisheyeView {
public:
    void Render(const EffectFrame& frame) override;

    void OnTouchDown(float x, float y) override;
    void OnTouchUp(float, float) override { m_touchUp = true; }
    void OnTouchPinch(float zoomRate, float, float) override;
    void OnDoubleClick(float, float) override;
    void OnTouchMove(float prevX, float prevY, float curX, float curY) override;
    void StartAcceleratedVelocity(float velocityX, float) override;
    void SetFishEyeCruiseState(bool state, float velocity) override;
    int GetFishEyeCruiseState() const override { return m_cruise ? 1 : 0; }
    void setScaleRatio(float ratio) override { m_scaleRatio = std::max(std::min(ratio, m_maxScale), 1.0f); }
    void setMaxScale(float ratio) override {
        if (ratio > 0)
            m_maxScale = ratio;
    }

    float cameraZ() const { return m_camZ; }
    float zAngle() const { return m_zAngle; }
    float camRotX() const { return m_camRotX; }
    std::array<int, 2> state() const { return {m_maxState, m_maxMinInit}; }
    float scaleRatio() const { return m_scaleRatio; }

protected:
    explicit WallView(const WallTuning& tuning);

    /// The vertex shader of both wall views: the mesh scaled by the shape coefficients.
    static const char kShapedVertex[];

    void saveCurrentStatus(StatusRecord& record) override;
    void applyStatus(const StatusRecord& record) override;

    const WallTuning m_tuning;

private:
    bool ready() const { return m_window.ready() && m_initResourceSuc; }
    void Update_camposrot(RotTranMatrix& matrix);
    void updateRotationLimits();
    void zMoveStep();
    void zMove();
    bool goToMaxState();
    bool goToMinState();
    void Start_autocruise();
    void springBack();
    std::array<float, 3> coefficients() const;

    RotTranMatrix m_matrix;
    float m_zAngle = 0, m_camRotX = 0;
    float m_camZ, m_tz, m_lastCamZ;
    float m_zAngleLimit, m_camRotXLimit;
    int32_t m_maxState = 0, m_maxMinInit = 0;
    bool m_animating = false; ///< a state animation moves the camera
    bool m_animationStarted = false;
    float m_animationDistance = 0, m_animationCamRotX = 0, m_animationZAngle = 0;
    bool m_cruise = false;
    float m_cruiseVelocity = 1.0f;
    int32_t m_cruiseDirection = -1;
    bool m_touchUp = true;
    float m_scaleRatio = 1.0f, m_maxScale = 4.0f;
};
