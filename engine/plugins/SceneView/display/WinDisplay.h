#pragma once

#include "IQM2VideoRenderer.h"

#include <optional>

/// The window layer: it copies each picture once, into the work buffer or the application's, and owns the renderer,
/// which it makes at the first picture and gives the settings made until then. One thread at a time.
class WinDisplay {
public:
    explicit WinDisplay(RendererFactory makeRenderer);

    /// QM2_ERR_UNSUPPORTED for an id that is not the layer's.
    QM2Result SetParam(const QM2Setting& setting);
    QM2Result GetParam(const QM2Query& query);

    /// Another window, or none, ends the renderer. The settings stay.
    void SetWindow(QM2Window window);

    /// Draws nothing while OpenGL is switched off. QM2_ERR_DISPLAY_INIT when no renderer can be had; the next picture
    /// tries again.
    QM2Result Blit(const Planes& picture, const QM2DisplayFrameInfo& format, const QM2FishEyeParam& lens);

    int32_t fishEyeMode() const { return m_fishEyeMode; }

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
    int32_t m_fishEyeMode = 0;
    QM2Window m_window = 0;

    WorkBuffer m_workBuffer;
    std::unique_ptr<IQM2VideoRenderer> m_renderer;
};
