#pragma once

#include "HighlightMap.h"

/// Mode 4: the whole circle seen from above (the map) beside a steerable detail, whose part is brightened on the
/// map. Touching the map points the detail there; dragging down on the detail beyond its widest view tilts it
/// further, and it springs back when released.
class MultiViewMap final : public HighlightMapView {
public:
    MultiViewMap() : HighlightMapView(1.0f, 25.0f) {}

    const char* name() const override { return "MultiViewMap"; }
    int Initialize(int width, int height) override;
    void Render(const EffectFrame& frame) override;

    void OnTouchDown(float x, float y) override;
    void OnTouchUp(float, float) override { m_moveUp = true; }
    void OnDoubleClick(float, float) override { m_moveUp = true; }
    void OnTouchMove(float prevX, float prevY, float curX, float curY) override;
    void StartAcceleratedVelocity(float velocityX, float) override;
    void SetFishEyeCruiseState(bool state, float velocity) override;
    int GetFishEyeCruiseState() const override { return m_cruise ? 1 : 0; }

    float detailAngle() const { return m_zAngle; }
    float detailZoom() const { return m_tz; }
    float detailTilt() const { return m_rotZ; }

protected:
    void saveCurrentStatus(StatusRecord& record) override;
    void applyStatus(const StatusRecord& record) override;

private:
    void pointAt(float x, float y);
    bool springBack();
    void zoomMapping();
    void setPose(float tilt);

    std::array<float, 2> m_camZ{2.0f, 6.2f};
    float m_zAngle = 0, m_tz = 0, m_rotZ = 0, m_tranZ = 0, m_tranY = 0, m_angleZ = 0;
    bool m_moveUp = true;
    bool m_lastMoveUp = false;
    bool m_pullDownReady = false;
    bool m_cruise = false;
    float m_cruiseVelocity = 1.0f;
    int m_currentIndex = 0;
};
