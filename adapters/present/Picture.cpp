/*
 * Describes decoded frames as views and supplies padded memory for other pictures. A view takes
 * its pointers and strides from the frame, so it holds only while the frame's buffers do. Padding
 * enlarges the memory and the strides, while the format keeps the size asked for.
 */
#include "Picture.h"

#include <algorithm>

extern "C" {
#include <libavutil/imgutils.h>
}

namespace present {
namespace {

/// The decoders still mark full-range pictures by formats that libswscale has deprecated.
AVPixelFormat withoutRange(AVPixelFormat format) {
    switch (format) {
    case AV_PIX_FMT_YUVJ420P: return AV_PIX_FMT_YUV420P;
    case AV_PIX_FMT_YUVJ422P: return AV_PIX_FMT_YUV422P;
    case AV_PIX_FMT_YUVJ444P: return AV_PIX_FMT_YUV444P;
    default: return format;
    }
}

} // namespace

Picture Picture::of(const AVFrame& frame) {
    const AVPixelFormat pixels = withoutRange(static_cast<AVPixelFormat>(frame.format));
    // Either sign is enough: YUVJ420P has become YUV420P by now, so the formats differ and the
    // picture counts as full range even if color_range is unspecified.
    const bool fullRange = frame.color_range == AVCOL_RANGE_JPEG || pixels != frame.format;
    Picture picture{{{frame.width, frame.height}, pixels, frame.colorspace, fullRange}};
    std::copy_n(frame.data, picture.planes.size(), picture.planes.begin());
    std::copy_n(frame.linesize, picture.strides.size(), picture.strides.begin());
    return picture;
}

Size padded(Size size) {
    // 1366 by 767 becomes 1376 by 768.
    return {FFALIGN(size.width, 16), FFALIGN(size.height, 2)};
}

const Picture* PictureBuffer::reshape(const PictureFormat& format) {
    constexpr int kRowAlignment = 32;
    if (m_memory && m_picture.format == format)
        return &m_picture;
    const auto [width, height] = padded(format.size);
    const int bytes = av_image_get_buffer_size(format.pixels, width, height, kRowAlignment);
    // A size or format that libavutil rejects gives a negative count and so no memory; the next
    // call then tries again.
    m_memory.reset(bytes > 0 ? av_buffer_allocz(bytes + AV_INPUT_BUFFER_PADDING_SIZE) : nullptr);
    if (!m_memory)
        return nullptr;
    m_picture.format = format;
    av_image_fill_arrays(m_picture.planes.data(), m_picture.strides.data(), m_memory->data, format.pixels, width,
                         height, kRowAlignment);
    return &m_picture;
}

} // namespace present
