#include "CYuvPresenter.h"

#include "Jpeg.h"
#include "engine/platform/PlatLog.h"

using present::Picture;

namespace {

Picture withPadding(Picture picture) {
    picture.format.size = present::padded(picture.format.size);
    return picture;
}

/// Whether the picture shrinks to `parts` in `whole` of its size or less on both sides.
bool shrinksTo(present::Size from, present::Size to, int parts, int whole) {
    return to.width * whole <= from.width * parts && to.height * whole <= from.height * parts;
}

/// The stretches read one or two source lines for each line that they write, which pays where a picture shrinks to a
/// small tile, such as one of a grid of nine or sixteen. Nearer the picture's own size libswscale's vector code is
/// quicker: it interpolates across a line with fewer loads than the stretches' one or two a pixel.
bool stretchToRgbPays(present::Size from, present::Size to) {
    return shrinksTo(from, to, 2, 5);
}

bool stretchPays(present::Size from, present::Size to) {
    return shrinksTo(from, to, 1, 3);
}

} // namespace

bool CYuvPresenter::InitSurface(uint32_t window) {
    if (!m_surface || m_surface->window() != window)
        m_surface = present::WindowSurface::open(window);
    return m_surface != nullptr;
}

bool CYuvPresenter::DrawYUV(const Picture& picture) {
    const Picture* backBuffer = m_surface ? m_surface->acquire() : nullptr;
    if (!backBuffer)
        return false;
    const present::Size window = backBuffer->format.size;
    const present::Size shown = present::Letterbox::fitted(picture.format.size, window);
    const auto [left, top] = present::Letterbox::corner(shown, window);
    const bool drawn = backBuffer->format.pixels == AV_PIX_FMT_RGB32 && stretchToRgbPays(picture.format.size, shown)
                           ? m_stretchToRgb.convert(picture, *backBuffer, {left, top, shown})
                           : drawInSteps(picture, *backBuffer, shown);
    if (drawn)
        m_surface->present();
    return drawn;
}

// Resizing first and converting to RGB afterwards keeps the conversion on
// libswscale's vector code, which takes up to ten times as long for a window of odd width when it has to scale as well.
bool CYuvPresenter::drawInSteps(const Picture& picture, const Picture& backBuffer, present::Size shown) {
    const present::Size window = backBuffer.format.size;
    const Picture* resized =
        m_resized.reshape({shown, AV_PIX_FMT_YUV422P, picture.format.colours, picture.format.fullRange});
    const bool stretched =
        resized && (stretchPays(picture.format.size, resized->format.size) ? m_stretch.convert(picture, *resized)
                                                                           : m_scale.convert(picture, *resized));
    const Picture* framed = !stretched || shown == window ? resized : m_letterbox.frame(*resized, window);
    return stretched && framed && m_toRgb.convert(withPadding(*framed), withPadding(backBuffer));
}

bool CYuvPresenter::CaptureFrame(const std::filesystem::path& path) const {
    const Picture* shown = m_surface ? m_surface->presented() : nullptr;
    const bool saved = shown && !path.empty() && present::saveJpeg(*shown, path);
    PlatLogPrint("CYuvPresenter::CaptureFrame hr:%d", saved ? 0 : -1);
    return saved;
}
