#pragma once

#include "Letterbox.h"
#include "Scaler.h"
#include "Stretch.h"
#include "StretchToRgb.h"
#include "WindowSurface.h"

#include <filesystem>

/// Shows decoded pictures in an X window, in their own shape (Letterbox), and saves what it has shown. It follows the
/// window's size and each picture's own format. One thread at a time.
class CYuvPresenter {
public:
    /// Binds the presenter to `window`, unless it is bound to it already. False when that cannot be drawn to.
    bool InitSurface(uint32_t window);
    void Release() { m_surface.reset(); }

    bool DrawYUV(const present::Picture& picture);

    /// Saves the last picture shown as a JPEG file of the window's size. False before the first one.
    bool CaptureFrame(const std::filesystem::path& path) const;

private:
    bool drawInSteps(const present::Picture& picture, const present::Picture& backBuffer, present::Size shown);

    std::unique_ptr<present::WindowSurface> m_surface;
    present::StretchToRgb m_stretchToRgb;
    present::Stretch m_stretch;
    present::Scaler m_scale;
    present::PictureBuffer m_resized;
    present::Letterbox m_letterbox;
    present::Scaler m_toRgb;
};
