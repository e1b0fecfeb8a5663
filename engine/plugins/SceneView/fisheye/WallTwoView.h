#pragma once

#include "HighlightMap.h"

/// Mode 8: an overview of the whole picture beside a steerable panel whose part it brightens. Drags on either panel
/// and taps on the overview's half turn the panel, always keeping |pitch| + |yaw| within the angle limit.
class WallTwoView final : public HighlightMapView {
public:
    WallTwoView() : HighlightMapView(1.5f, 25.0f) {}

    static constexpr float kAngleLimit = 50.4f;

    const char* name() const override { return "WallTwoView"; }
    int Initialize(int width, int height) override;
    void Render(const EffectFrame& frame) override;

    void OnTouchDown(float x, float y) override;
    void OnTouchMove(float prevX, float prevY, float curX, float curY) override;
    void StartAcceleratedVelocity(float velocityX, float velocityY) override;
    void SetFishEyeCruiseState(bool state, float velocity) override { m_cruise = state, m_cruiseVelocity = velocity; }

    float pitch() const { return m_pitch[0]; }
    float yaw() const { return m_yaw[0]; }

    /// The steering rules, on their own: they change only the steerable panel's angles.
    void changePitch(float delta);
    void changeYaw(float delta);
    void moveBy(float deltaPitch, float deltaYaw);

protected:
    void saveCurrentStatus(StatusRecord& record) override;
    void applyStatus(const StatusRecord& record) override;

private:
    void goToTarget(float yawTarget, float pitchTarget);
    void pickTarget(float x, float y, float width, float height);

    std::array<float, 2> m_camZ{2.0f, 9.2f};
    std::array<float, 2> m_tz{};
    std::array<float, 2> m_pitch{}, m_yaw{};
    int m_dragSign = 0;
    bool m_cruise = false;
    float m_cruiseVelocity = 1.0f;
};

/// How far the steerable camera moves along its axis at these angles: farther the more it turns, less on a diagonal.
float turnTranslation(float pitch, float yaw, float factor, float limit);
