#include "CYuvPresenter.h"

#include "Jpeg.h"
#include "engine/platform/PlatLog.h"

using present::Picture;

namespace {

Picture withPadding(Picture picture) {
    picture.format.size = present::padded(picture.format.size);
    return picture;
}

} // namespace

bool CYuvPresenter::InitSurface(uint32_t window) {
    if (!m_surface || m_surface->window() != window)
        m_surface = present::WindowSurface::open(window);
    return m_surface != nullptr;
}

// Stretching first and converting to RGB afterwards keeps the conversion on libswscale's vector code, which takes up to
// ten times as long for a window of odd width when it has to scale as well.
bool CYuvPresenter::DrawYUV(const Picture& picture) {
    const Picture* backBuffer = m_surface ? m_surface->acquire() : nullptr;
    if (!backBuffer)
        return false;
    const Picture* resized = m_resized.reshape(
        {backBuffer->format.size, AV_PIX_FMT_YUV422P, picture.format.colours, picture.format.fullRange});
    if (!resized || !m_resize.convert(picture, *resized) ||
        !m_toRgb.convert(withPadding(*resized), withPadding(*backBuffer)))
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
