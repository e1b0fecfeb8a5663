#pragma once

#include "IQM2VideoRenderer.h"

#include <optional>

/// What the layer draws into and how, as the display object laid it out.
struct Viewport {
    QM2Window window = 0;
    uint32_t rotation = 0; ///< the picture's and the display's together, in degrees
    uint32_t resizeAlgorithm = 2;
    uint32_t orientationMode = 0;
    QM2Rect area; ///< in the window

    bool operator==(const Viewport&) const = default;
};

/// The pictures that the layer can show: the display object trims its viewport to these multiples.
struct OutputDescription {
    /// The renderer's own format: planar 4:2:0 that it scales itself.
    static constexpr uint32_t kFormatRenderer = 5;

    uint32_t widthAlignment = 4;
    uint32_t heightAlignment = 4;
    uint32_t formatIndex = kFormatRenderer;
};

/// The window layer: it copies each picture once, into the work buffer or the application's, and owns the renderer,
/// which it makes at the first picture and gives the settings made until then. One thread at a time.
class WinDisplay {
public:
    explicit WinDisplay(RendererFactory makeRenderer);

    /// QM2_ERR_UNSUPPORTED for an id that is not the layer's.
    QM2Result SetParam(const QM2Setting& setting);
    QM2Result GetParam(const QM2Query& query);

    /// Another window, or none, ends the renderer; an empty area changes nothing else. The settings stay.
    void SetViewport(const Viewport& viewport);
    /// The last viewport with an area.
    const Viewport& viewport() const { return m_viewport; }
    OutputDescription outputDescription() const { return {}; }

    /// Whether the pictures come from the caller's buffers or from a shared source. A change sets the renderer up
    /// again with the next picture.
    void SetContinuous(bool continuous);

    /// While hidden, pictures are dropped before they are copied.
    void Show(bool show);
    /// Hides the layer and ends its renderer, and with it the renderer's surface on the window, so that the layer
    /// `next` can draw there: an X11 window takes one EGL surface at a time. The view that the renderer showed (a
    /// fisheye view's pan and zoom) goes on in `next`.
    void HandOverTo(WinDisplay& next);

    /// Nothing is erased, as the renderer repaints the whole window: QM2_ERR_UNSUPPORTED.
    static QM2Result EraseRect(QM2Window window, const QM2Rect& area, uint32_t value);

    /// Draws nothing while hidden or while OpenGL is switched off; `colourCode` is the one of colourCodeOf().
    /// QM2_ERR_UNSUPPORTED for a code that it cannot draw, QM2_ERR_DISPLAY_INIT when no renderer can be had; the next
    /// picture tries again.
    QM2Result Blit(const Planes& picture, uint32_t colourCode, const QM2DisplayFrameInfo& format,
                   const QM2FishEyeParam& lens);

    int32_t fishEyeMode() const { return m_fishEyeMode; }
    bool hasRenderer() const { return m_renderer != nullptr; }

private:
    /// The application takes the pictures in the renderer's place once it has given all three of these.
    struct ApplicationOutput {
        uint8_t* buffer = nullptr;
        uint32_t length = 0;
        std::mutex* lock = nullptr;
    };

    QM2Rect contentArea(QM2Size picture, const QM2FishEyeParam& lens) const;
    QM2Result InitOpenglRenderer(const RendererSetup& setup);

    const RendererFactory m_makeRenderer;
    std::vector<QM2Setting> m_lastingSettings;
    std::optional<QM2Setting> m_viewStatus;
    ApplicationOutput m_application;
    QM2AlignInfo m_alignment;
    bool m_useOpenGles = false;
    bool m_continuous = false;
    bool m_shown = true;
    int32_t m_fishEyeMode = 0;
    Viewport m_viewport;

    WorkBuffer m_workBuffer;
    std::unique_ptr<IQM2VideoRenderer> m_renderer;
};
