#pragma once

#include "FisheyeView.h"

/// Mode 3: four quadrants, each a steerable perspective view into the dome with its own pan, zoom and touring. A
/// double click enlarges one quadrant to the whole window, the next returns to the four.
class MultiView final : public FisheyeView {
public:
    static constexpr int kQuadrants = 4;

    const char* name() const override { return "MultiView"; }
    int Initialize(int width, int height) override;
    void Render(const EffectFrame& frame) override;

    void OnTouchDown(float x, float y) override;
    void OnDoubleClick(float x, float y) override;
    void OnTouchMove(float prevX, float prevY, float curX, float curY) override;
    void StartAcceleratedVelocity(float velocityX, float) override;
    void SetFishEyeCruiseState(bool state, float velocity) override;
    int GetFishEyeCruiseState() const override { return m_cruising ? 1 : 0; }

    struct Quadrant {
        float zAngle = 0; ///< degrees
        float tz = 0;     ///< zoom, 0 widest to 5.50706
        float rotZ = 0, tranZ = 0, tranY = 0;
        bool touring = false;
    };
    const Quadrant& quadrant(int index) const { return m_quadrants[static_cast<size_t>(index)]; }
    bool isEnlarged() const { return m_enlarged; }
    int enlargedQuadrant() const { return m_bigIndex; }

    /// The quadrant under a point of the window, or -1.
    static int quadrantAt(float x, float y, int width, int height);

protected:
    void saveCurrentStatus(StatusRecord& record) override;
    void applyStatus(const StatusRecord& record) override;

private:
    void placeCamera(int index, RotTranMatrix& matrix);
    void cruiseStep();
    void updateCruising();

    std::array<RotTranMatrix, kQuadrants> m_matrices;
    std::array<std::array<int, 4>, kQuadrants> m_viewports{};
    std::array<Quadrant, kQuadrants> m_quadrants;
    bool m_enlarged = false;
    int m_bigIndex = 0;
    int m_currentIndex = 0;
    bool m_cruise = false;
    bool m_cruising = false;
    float m_cruiseVelocity = 1.0f;
};
