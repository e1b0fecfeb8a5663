#include "CYuvPresenter.h"

#include "Jpeg.h"
#include "engine/platform/PlatLog.h"

using present::Picture;

namespace {

Picture withPadding(Picture picture) {
    picture.format.size = present::padded(picture.format.size);
    return picture;
}

/// The stretch reads one or two source lines for each line that it writes, which pays where a picture shrinks to a
/// small tile, such as one of a wall of sixteen. Nearer the picture's own size libswscale's vector code is quicker.
bool stretchPays(present::Size from, present::Size to) {
    constexpr int kShrink = 3;
    return to.width * kShrink <= from.width && to.height * kShrink <= from.height;
}

} // namespace

bool CYuvPresenter::InitSurface(uint32_t window) {
    if (!m_surface || m_surface->window() != window)
        m_surface = present::WindowSurface::open(window);
    return m_surface != nullptr;
}

// Resizing first and converting to RGB afterwards keeps the conversion on libswscale's vector code, which takes up to
// ten times as long for a window of odd width when it has to scale as well.
bool CYuvPresenter::DrawYUV(const Picture& picture) {
    const Picture* backBuffer = m_surface ? m_surface->acquire() : nullptr;
    if (!backBuffer)
        return false;
    const present::Size window = backBuffer->format.size;
    const present::Size shown = present::Letterbox::fitted(picture.format.size, window);
    const Picture* resized =
        m_resized.reshape({shown, AV_PIX_FMT_YUV422P, picture.format.colours, picture.format.fullRange});
    const bool stretched =
        resized && (stretchPays(picture.format.size, resized->format.size) ? m_stretch.convert(picture, *resized)
                                                                           : m_scale.convert(picture, *resized));
    const Picture* framed = !stretched || shown == window ? resized : m_letterbox.frame(*resized, window);
    if (!stretched || !framed || !m_toRgb.convert(withPadding(*framed), withPadding(*backBuffer)))
        return false;
    m_surface->present();
    return true;
}

bool CYuvPresenter::CaptureFrame(const std::filesystem::path& path) const {
    const Picture* shown = m_surface ? m_surface->presented() : nullptr;
    const bool saved = shown && !path.empty() && present::saveJpeg(*shown, path);
    PlatLogPrint("CYuvPresenter::CaptureFrame hr:%d", saved ? 0 : -1);
    return saved;
}
