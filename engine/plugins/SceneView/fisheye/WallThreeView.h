#pragma once

#include "FisheyeView.h"

/// Mode 7: the lower half shows the whole picture unrolled into a panorama, each upper quarter a level view turned
/// 50.4 degrees to one side. The view is fixed: it answers no gesture.
class WallThreeView final : public FisheyeView {
public:
    static constexpr int kPanels = 3;

    const char* name() const override { return "WallThreeView"; }
    int Initialize(int width, int height) override;
    void Render(const EffectFrame& frame) override;

    /// Viewports (x, y, width, height from the bottom left): upper left, lower half, upper right.
    const std::array<std::array<int, 4>, kPanels>& panels() const { return m_panels; }
    /// Width over height of the upper panels, whole-numbered as their frustum takes it.
    float panelRatio(int panel) const { return m_windowRatio[static_cast<size_t>(panel)]; }

private:
    void drawPanorama(const gles::PlaneTextures& planes);
    void drawPanel(int panel, const gles::PlaneTextures& planes);

    gles::Program m_panorama;
    gles::Buffer m_quad;
    std::array<RotTranMatrix, kPanels> m_matrices;
    std::array<std::array<int, 4>, kPanels> m_panels{};
    std::array<float, kPanels> m_windowRatio{};
    std::array<float, kPanels> m_pitch{}, m_yaw{}, m_tz{};
};
