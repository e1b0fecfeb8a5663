#pragma once

#include "IQM2VideoRenderer.h"

#include <array>
#include <optional>

/// What the layer draws into and how, as the display object laid it out.
struct Viewport {
    QM2Window window = 0;
    uint32_t rotation = 0; ///< the picture's and the display's together, in degrees
    uint32_t resizeAlgorithm = 2;
    uint32_t orientationMode = 0;
    QM2Rect area; ///< in the window
    /// The layer keeps these and gives them back as they came. The second says how far the picture has been turned
    /// on its way into the window, as the display object reads it back.
    std::array<uint32_t, 6> reserved{};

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

// The layer's own ids, which only the display object gives it.
/// Asked for: the pictures that the layer can show.
inline constexpr QM2Key<OutputDescription> WIN_DISPLAY_PARAM_OUTPUT{1};
/// Another window, or none, ends the renderer; an empty area changes nothing else. The settings stay.
inline constexpr QM2Key<Viewport> WIN_DISPLAY_PARAM_VIEWPORT{2};
/// Whether the pictures come from the caller's buffers or from a shared source. A change sets the renderer up again
/// with the next picture.
inline constexpr QM2Key<bool> WIN_DISPLAY_PARAM_CONTINUOUS{9};
/// The pictures that the next ones are like: their size, and the rotation that a new renderer starts with.
inline constexpr QM2Key<QM2DisplayFrameInfo> WIN_DISPLAY_PARAM_FRAMEINFO{11};

/// The window layer: it copies each picture once, into the work buffer or the application's, and owns the renderer,
/// which it makes at the first picture and gives the settings made until then. One thread at a time.
class WinDisplay {
public:
    explicit WinDisplay(RendererFactory makeRenderer);

    /// Whether SetParam() takes the player's setting `id`, and whether the layer keeps its value for later renderers
    /// rather than only passing it on to the one that is there.
    static bool takes(QM2ConfigId id);
    static bool keeps(QM2ConfigId id);

    /// QM2_ERR_UNSUPPORTED for an id that is not the layer's. The layer's own ids are above.
    QM2Result SetParam(const QM2Setting& setting);
    /// The viewport asked for is the last one with an area.
    QM2Result GetParam(const QM2Query& query);

    /// Only noted: the layer is ready from the start.
    void Init();
    void Uninit();
    /// Tells the layer that its owner has taken in the last viewport.
    void Update();
    /// Since the last viewport, the owner has not called Update().
    bool needsUpdate() const { return m_needsUpdate; }

    /// While hidden, pictures are dropped before they are copied.
    void Show(bool show);
    /// Hides the layer and ends its renderer, and with it the renderer's surface on the window, so that the layer
    /// `next` can draw there: an X11 window takes one EGL surface at a time. The view that the renderer showed (a
    /// fisheye view's pan and zoom) goes on in `next`.
    void HandOverTo(WinDisplay& next);

    /// Nothing is erased, as the renderer repaints the whole window: QM2_ERR_UNSUPPORTED.
    static QM2Result EraseRect(QM2Window window, const QM2Rect& area, uint32_t value);

    /// Draws nothing while hidden or while OpenGL is switched off; `colourCode` is the one of colourCodeOf(), and the
    /// picture one like WIN_DISPLAY_PARAM_FRAMEINFO's. QM2_ERR_UNSUPPORTED for a code that it cannot draw,
    /// QM2_ERR_INVALID_PARAM for planes narrower than the pictures are said to be, QM2_ERR_DISPLAY_INIT when no
    /// renderer can be had; the next picture tries again.
    QM2Result Blit(const Planes& picture, uint32_t colourCode, const QM2FishEyeParam& lens);

    int32_t fishEyeMode() const { return m_fishEyeMode; }
    bool hasRenderer() const { return m_renderer != nullptr; }

private:
    /// The application takes the pictures in the renderer's place once it has given all three of these.
    struct ApplicationOutput {
        uint8_t* buffer = nullptr;
        uint32_t length = 0;
        std::mutex* lock = nullptr;
    };

    void SetViewport(const Viewport& viewport);
    void SetContinuous(bool continuous);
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
    bool m_needsUpdate = false;
    QM2DisplayFrameInfo m_frameInfo;

    WorkBuffer m_workBuffer;
    std::unique_ptr<IQM2VideoRenderer> m_renderer;
};
