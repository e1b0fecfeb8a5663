#pragma once

#include "Layout.h"
#include "WinDisplay.h"
#include "engine/common/CMBenchmark.h"
#include "engine/include/QM2Display.h"

/// A player's display. It draws nothing itself: plain video goes to the reader's draw callback, and everything else
/// is laid out and handed to the window layer. Any thread: one lock serialises all calls.
class CQM2SceneView : public IQM2Display {
public:
    explicit CQM2SceneView(RendererFactory makeRenderer);
    ~CQM2SceneView() override;

    QM2Result Init(const QM2DisplayParam& param) override;
    QM2Result Uninit() override;
    QM2Result DrawFrame(const QM2Picture& picture, bool redraw) override;
    QM2Result ShowDisplayOverlay(bool show) override;
    QM2Result SetDisplayParam(const QM2Setting& setting) override;
    QM2Result GetDisplayParam(const QM2Query& query) override;

private:
    enum Timing : uint32_t { kBlitTiming = 3, kDrawTiming = 6 };

    QM2Result adoptParam(const QM2DisplayParam& param);
    QM2Result setLayoutOption(const QM2Setting& setting);
    QM2Result setZoom(uint32_t percent);
    void updateLayout();
    QM2Result prepareLayer();
    void logBlitSetup() const;
    void eraseBackground() const;
    std::optional<Planes> inputPlanes(const QM2Picture& picture) const;
    QM2Result blit(const QM2Picture& picture);

    std::recursive_mutex m_mutex;
    bool m_inited = false;
    bool m_shown = true;
    std::optional<bool> m_overlayPinnedTo; ///< once set, the player's switching has no effect
    const void* m_parent = nullptr;

    QM2DisplayParam m_param;
    std::optional<WindowArea> m_area; ///< of the last parameters that made sense
    LayoutOptions m_options;
    uint32_t m_orientationMode = 0;
    uint32_t m_resizeAlgorithm = 2;
    QM2DisplayFrameInfo m_format;
    std::optional<Layout> m_layout; ///< none when something has changed since
    QM2FishEyeParam m_lens;

    QM2DrawCallback m_drawCallback;
    const SharedFrameSource* m_sharedSource = nullptr;
    QM2DisplayFrameInfo m_lastFormat;

    CMBenchmark m_benchmark;
    WinDisplay m_layer;
};
