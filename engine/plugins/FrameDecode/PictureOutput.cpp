/*
 * Keeps the last decoded picture so that it can be drawn later, apart from the call that delivered
 * it. deliver() replaces the picture and hands out either a handle or packed I420 planes; draw()
 * and packing both go through readablePicture(), which brings a hardware picture into main memory
 * first. The private helpers take no lock themselves and rely on the caller holding the draw lock.
 */
#include "PictureOutput.h"

#include "Log.h"

#include <utility>

extern "C" {
#include <libavutil/imgutils.h>
}

void PictureOutput::setWindow(QM2Window window) {
    const std::lock_guard lock(m_drawLock);
    m_window = window;
}

void PictureOutput::setShown(bool shown) {
    const std::lock_guard lock(m_drawLock);
    if (std::exchange(m_shown, shown) != shown)
        READER_LOG("CQM2WIN32FrameDecode::SetConfig %s display", shown ? "Show" : "Hide");
}

bool PictureOutput::bindWindow() {
    const std::lock_guard lock(m_drawLock);
    // No window counts as success, so a reader can be opened before it has a display.
    return m_window == 0 || m_presenter.InitSurface(m_window);
}

void PictureOutput::close() {
    const std::lock_guard lock(m_drawLock);
    m_presenter.Release();
    m_picture.reset();
    m_hardwareFailed = false;
}

std::optional<QM2Picture> PictureOutput::deliver(AVFrame& decoded, bool packed) {
    const std::lock_guard lock(m_drawLock);
    if (!m_picture)
        m_picture.reset(av_frame_alloc());
    if (!m_picture)
        return std::nullopt;
    // av_frame_move_ref overwrites its target without freeing it, so the old picture would leak if
    // it were not released first. The move leaves `decoded` empty for reuse.
    av_frame_unref(m_picture.get());
    av_frame_move_ref(m_picture.get(), &decoded);
    if (packed && !pack())
        return std::nullopt;

    QM2Picture picture;
    // Both pointers lead into this object's own storage, so they hold only until the next
    // deliver() or close().
    picture.data = packed ? static_cast<const void*>(m_packed.data()) : m_picture.get();
    picture.isHandle = !packed;
    picture.info.dwWidth = m_picture->width;
    picture.info.dwHeight = m_picture->height;
    picture.info.dwLength = av_image_get_buffer_size(AV_PIX_FMT_YUV420P, m_picture->width, m_picture->height, 1);
    picture.info.dwCSType = QM2_COLOR_SPACE_YUV420PL;
    return picture;
}

void PictureOutput::draw() {
    const std::lock_guard lock(m_drawLock);
    if (!m_shown || !m_picture || m_window == 0)
        return;
    const auto picture = readablePicture();
    // The surface is set up at each draw, which is how a window changed by setWindow takes effect.
    const bool drawn = picture && m_presenter.InitSurface(m_window) && m_presenter.DrawYUV(*picture);
    if (!drawn)
        READER_LOG_VERBOSE("CQM2WIN32FrameDecode::DrawFrame. in bRet:%d, m_bHWAccel:%d, iH:%d", drawn,
                           m_picture->hw_frames_ctx != nullptr, m_picture->height);
}

bool PictureOutput::capture(const std::string& path) {
    const std::lock_guard lock(m_drawLock);
    return m_presenter.CaptureFrame(path);
}

std::optional<present::Picture> PictureOutput::readablePicture() {
    const AVFrame* frame = m_hardware.InMainMemory(*m_picture);
    // Renewed at each attempt, so one picture that can be read clears an earlier failure.
    m_hardwareFailed = frame == nullptr;
    return frame ? std::optional(present::Picture::of(*frame)) : std::nullopt;
}

bool PictureOutput::pack() {
    const auto picture = readablePicture();
    if (!picture)
        return false;
    present::PictureFormat format = picture->format;
    format.pixels = AV_PIX_FMT_YUV420P;
    const present::Picture* planes = &*picture;
    // A picture that already is I420 skips the conversion and is copied straight from its own
    // planes.
    if (format != picture->format) {
        planes = m_converted.reshape(format);
        if (!planes || !m_toI420.convert(*picture, *planes))
            return false;
    }
    const auto [width, height] = format.size;
    const int bytes = av_image_get_buffer_size(format.pixels, width, height, 1);
    m_packed.resize(bytes);
    // Row padding is dropped by the alignment of 1. The copy returns the bytes written or a
    // negative error, so only a full copy counts.
    return av_image_copy_to_buffer(m_packed.data(), bytes, planes->planes.data(), planes->strides.data(), format.pixels,
                                   width, height, 1) == bytes;
}
