#pragma once

#include "Libav.h"

#include <array>

namespace present {

struct Size {
    int width = 0;
    int height = 0;
    bool operator==(const Size&) const = default;
};

struct PictureFormat {
    Size size;
    AVPixelFormat pixels = AV_PIX_FMT_NONE;
    AVColorSpace colours = AVCOL_SPC_UNSPECIFIED;
    bool fullRange = false;
    bool operator==(const PictureFormat&) const = default;
};

/// A view of pixels that belong to someone else.
struct Picture {
    static Picture of(const AVFrame& frame);

    PictureFormat format;
    std::array<uint8_t*, 4> planes{};
    std::array<int, 4> strides{};
};

/// The size rounded up to what libswscale's vector code works on: rows in pairs, 16 pixels at a time.
Size padded(Size size);

/// Memory for a picture, padded, and kept for as long as its format stays the same.
class PictureBuffer {
public:
    /// Null when memory runs out.
    const Picture* reshape(const PictureFormat& format);

private:
    libav::Ptr<AVBufferRef> m_memory;
    Picture m_picture;
};

} // namespace present
