/*
 * Works out where a picture sits in a window and copies it, plane by plane, into a frame of the
 * window's size. fitted chooses the size and corner the offset; frame expects a picture already
 * resized to the fitted size and places it with the same corner, so both must be given the same
 * window.
 */
#include "Letterbox.h"

#include <algorithm>
#include <cmath>
#include <cstring>

extern "C" {
#include <libavutil/pixdesc.h>
}

namespace present {
namespace {

constexpr int kPlanes = 3;
constexpr uint8_t kNeutralChroma = 128;
constexpr uint8_t kBlackFullRange = 0;
constexpr uint8_t kBlackLimitedRange = 16; // ITU-R BT.601 and BT.709 video levels

int even(int side) {
    // Clears the lowest bit, so 5 becomes 4, and keeps a very thin picture from vanishing: 1 gives
    // 2.
    return std::max(2, side & ~1);
}

/// A plane's size, and where `left`, `top` of the picture fall in it.
struct PlaneArea {
    int left, top, width, height;
};

PlaneArea areaOf(const AVPixFmtDescriptor& format, int plane, int left, int top, Size size) {
    const int right = plane == 0 ? 0 : format.log2_chroma_w;
    const int down = plane == 0 ? 0 : format.log2_chroma_h;
    // Negating around the shift rounds the size up: 5 pixels with halved chroma give -(-5 >> 1) =
    // 3 samples, so the last odd column or row keeps its colour.
    return {left >> right, top >> down, -(-size.width >> right), -(-size.height >> down)};
}

void paintBlack(const Picture& picture, const AVPixFmtDescriptor& layout) {
    const uint8_t black = picture.format.fullRange ? kBlackFullRange : kBlackLimitedRange;
    for (int plane = 0; plane < kPlanes; ++plane) {
        // The padding is painted too, because CYuvPresenter converts the padded frame to RGB.
        const PlaneArea area = areaOf(layout, plane, 0, 0, padded(picture.format.size));
        for (int row = 0; row < area.height; ++row)
            std::memset(picture.planes[plane] + row * picture.strides[plane], plane == 0 ? black : kNeutralChroma,
                        area.width);
    }
}

} // namespace

Size Letterbox::fitted(Size picture, Size window) {
    // An empty side would otherwise lead to a division by zero.
    if (picture.width <= 0 || picture.height <= 0 || window.width <= 0 || window.height <= 0)
        return window;
    // The picture's aspect ratio over the window's. 1920x1080 in 1000x1000 gives 1.78, so it takes
    // the full width and even(562) = 562 rows. In 320x184 it gives 1.02 and fills the window.
    const double shapes = double(picture.width) * window.height / (double(picture.height) * window.width);
    if (std::abs(shapes - 1) < kShapeTolerance)
        return window;
    // Narrower than the window: bars left and right; wider: above and below.
    if (shapes < 1)
        return {even(int(std::int64_t(picture.width) * window.height / picture.height)), window.height};
    return {window.width, even(int(std::int64_t(picture.height) * window.width / picture.width))};
}

std::pair<int, int> Letterbox::corner(Size shown, Size window) {
    // The division comes before the mask: 562 rows in 1000 leave 438, half is 219, and the offset
    // becomes 218.
    return {(window.width - shown.width) / 2 & ~1, (window.height - shown.height) / 2 & ~1};
}

const Picture* Letterbox::frame(const Picture& shown, Size window) {
    const PictureFormat format{window, shown.format.pixels, shown.format.colours, shown.format.fullRange};
    const AVPixFmtDescriptor* layout = av_pix_fmt_desc_get(format.pixels);
    if (!layout || !(layout->flags & AV_PIX_FMT_FLAG_PLANAR) || layout->nb_components != kPlanes)
        return nullptr;
    const Picture* framed = m_framed.reshape(format);
    if (!framed)
        return nullptr;
    if (m_painted != format) {
        paintBlack(*framed, *layout);
        m_painted = format;
    }
    // even() returns at least 2, which would overrun a window one pixel high or wide.
    const Size size{std::min(shown.format.size.width, window.width), std::min(shown.format.size.height, window.height)};
    const auto [left, top] = corner(size, window);
    for (int plane = 0; plane < kPlanes; ++plane) {
        const PlaneArea area = areaOf(*layout, plane, left, top, size);
        for (int row = 0; row < area.height; ++row) {
            // The strides of the two pictures may differ, so the rows are copied one at a time.
            std::memcpy(framed->planes[plane] + (area.top + row) * framed->strides[plane] + area.left,
                        shown.planes[plane] + row * shown.strides[plane], area.width);
        }
    }
    return framed;
}

} // namespace present
