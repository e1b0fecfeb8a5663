#pragma once

#include "Layout.h"
#include "WinDisplay.h"
#include "engine/common/CMBenchmark.h"
#include "engine/include/QM2Display.h"
#include "engine/platform/CQM2Event.h"

#include <chrono>
#include <functional>

/// A player's display. It draws nothing itself: plain video goes to the reader's draw callback, and everything else
/// is laid out and handed to one of two window layers, the one for playing ("high") or the one for a paused picture
/// ("low"); each has a renderer of its own, and both are given every setting.
///
/// The layers are made by Init and ended by Uninit; the settings that they take are kept and given to each new pair.
///
/// Any thread. The parameter lock serialises drawing with the settings; the overlay lock, always taken first,
/// serialises the moves between the two layers.
class CQM2SceneView : public IQM2Display {
public:
    /// Null when no layer can be had.
    using LayerFactory = std::function<std::unique_ptr<WinDisplay>()>;

    /// `switchWait` bounds how long a switch to the low layer waits for the picture that shows it.
    explicit CQM2SceneView(RendererFactory makeRenderer,
                           std::chrono::milliseconds switchWait = std::chrono::milliseconds(200));
    CQM2SceneView(LayerFactory makeLayer, std::chrono::milliseconds switchWait);
    ~CQM2SceneView() override;

    QM2Result Init(const QM2DisplayParam& param) override;
    QM2Result Uninit() override;
    QM2Result DrawFrame(const QM2Picture& picture, bool redraw) override;
    QM2Result ShowDisplayOverlay(bool show) override;
    QM2Result SetDisplayParam(const QM2Setting& setting) override;
    QM2Result GetDisplayParam(const QM2Query& query) override;

private:
    enum Timing : uint32_t { kBlitTiming = 3, kDrawTiming = 6 };

    QM2Result CreateDisplayHandle();
    void handOnSettings();
    WinDisplay* high() const { return m_highLayer ? m_highLayer.get() : m_lowLayer.get(); }
    WinDisplay* low() const { return m_lowLayer.get(); }
    QM2Result adoptParam(const QM2DisplayParam& param);
    QM2Result changeParam(const QM2DisplayParam& param);
    QM2Result setLayoutOption(const QM2Setting& setting);
    QM2Result setZoom(uint32_t percent);
    QM2Result SwtichDisplayHandle(bool toHigh);
    /// Makes `layer` current; false when it was already.
    bool moveTo(WinDisplay* layer);
    QM2Result setLayerParam(const QM2Setting& setting);
    WinDisplay* answeringLayer() const;
    void updateLayout();
    QM2Result prepareLayer();
    QM2Result UpdateDisplayParam();
    void logBlitSetup(const OutputDescription& output) const;
    template <typename Each>
    void forEachLayer(Each each) const {
        if (m_highLayer)
            each(*m_highLayer);
        if (m_lowLayer)
            each(*m_lowLayer);
    }
    void eraseBackground() const;
    std::optional<Planes> inputPlanes(const QM2Picture& picture) const;
    QM2Result drawOn(const QM2Picture& picture, bool switching);
    QM2Result blit(const QM2Picture& picture);

    std::mutex m_overlayMutex;
    std::recursive_mutex m_mutex;
    bool m_inited = false;
    bool m_shown = true;
    int32_t m_fullscreen = 0;              ///< as the player says; the renderer fills whatever window it has
    std::optional<bool> m_overlayPinnedTo; ///< by a switch to high (true) or low; the player's switching then stops
    bool m_switchPending = false;          ///< the next picture lays out for the layer that has just become current
    CQM2Event m_drawDone{CQM2Event::kManualReset}; ///< set by each picture drawn while a switch was pending
    const std::chrono::milliseconds m_switchWait;
    const void* m_parent = nullptr;
    QM2Window m_firstWindow = 0; ///< of the first Init

    QM2DisplayParam m_param;
    std::optional<WindowArea> m_area; ///< of the last parameters that made sense
    LayoutOptions m_options;
    uint32_t m_orientationMode = 0;
    uint32_t m_resizeAlgorithm = 2;
    QM2DisplayFrameInfo m_format;
    std::optional<Layout> m_layout; ///< none when something has changed since
    QM2FishEyeParam m_lens;
    std::optional<int32_t> m_lensCentreX; ///< in pixels, as last logged

    QM2DrawCallback m_drawCallback;
    const SharedFrameSource* m_sharedSource = nullptr;
    QM2DisplayFrameInfo m_lastFormat;

    CMBenchmark m_benchmark;
    const LayerFactory m_makeLayer;
    std::vector<QM2Setting> m_layerSettings; ///< the last of each id that the layers keep
    std::unique_ptr<WinDisplay> m_highLayer; ///< none when it could not be made: the low one then stands in
    std::unique_ptr<WinDisplay> m_lowLayer;
    WinDisplay* m_current = nullptr;
    bool m_highNeedsInit = true;
    bool m_lowNeedsInit = true;
    uint32_t m_turnedBy = 0; ///< as the current layer says it has turned the picture
    QM2Rect m_crop;          ///< the viewport's part of the scaled picture
};
