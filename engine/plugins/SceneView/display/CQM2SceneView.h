#pragma once

#include "Layout.h"
#include "WinDisplay.h"
#include "engine/common/CMBenchmark.h"
#include "engine/include/QM2Display.h"
#include "engine/platform/CQM2Event.h"

#include <chrono>

/// A player's display. It draws nothing itself: plain video goes to the reader's draw callback, and everything else
/// is laid out and handed to one of two window layers, the one for playing ("high") or the one for a paused picture
/// ("low"); each has a renderer of its own, and both are given every setting.
///
/// Any thread. The parameter lock serialises drawing with the settings; the overlay lock, always taken first,
/// serialises the moves between the two layers.
class CQM2SceneView : public IQM2Display {
public:
    /// `switchWait` bounds how long a switch to the low layer waits for the picture that shows it.
    explicit CQM2SceneView(RendererFactory makeRenderer,
                           std::chrono::milliseconds switchWait = std::chrono::milliseconds(200));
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
    QM2Result SwtichDisplayHandle(bool high);
    /// Makes `layer` current; false when it was already.
    bool moveTo(WinDisplay& layer);
    QM2Result setLayerParam(const QM2Setting& setting);
    WinDisplay& answeringLayer();
    void updateLayout();
    QM2Result prepareLayer();
    void logBlitSetup() const;
    void eraseBackground() const;
    std::optional<Planes> inputPlanes(const QM2Picture& picture) const;
    QM2Result drawOn(const QM2Picture& picture, bool switching);
    QM2Result blit(const QM2Picture& picture);

    std::mutex m_overlayMutex;
    std::recursive_mutex m_mutex;
    bool m_inited = false;
    bool m_shown = true;
    std::optional<bool> m_overlayPinnedTo; ///< by a switch to high (true) or low; the player's switching then stops
    bool m_switchPending = false;          ///< the next picture lays out for the layer that has just become current
    CQM2Event m_drawDone{CQM2Event::kManualReset}; ///< set by each picture drawn while a switch was pending
    const std::chrono::milliseconds m_switchWait;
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
    WinDisplay m_high;
    WinDisplay m_low;
    WinDisplay* m_current = &m_high;
};
