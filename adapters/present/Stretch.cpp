#include "Stretch.h"

#include <algorithm>
#include <array>
#include <cstring>

extern "C" {
#include <libavutil/pixdesc.h>
}

namespace present {
namespace {

constexpr int kOne = Stretch::kOne;
constexpr int kPlanes = 3;

/// Luma and two chroma planes, one byte a pixel.
bool hasBytePlanes(AVPixelFormat pixels) {
    const AVPixFmtDescriptor* layout = av_pix_fmt_desc_get(pixels);
    if (!layout || layout->nb_components < kPlanes || !(layout->flags & AV_PIX_FMT_FLAG_PLANAR) ||
        (layout->flags & AV_PIX_FMT_FLAG_RGB))
        return false;
    return std::all_of(layout->comp, layout->comp + kPlanes, [&](const AVComponentDescriptor& component) {
        return component.plane == &component - layout->comp && component.depth == 8 && component.shift == 0;
    });
}

/// Two source lines blended by `lowerWeight`, in 256ths, sixteen pixels at a time.
void blendLines(const uint8_t* upper, const uint8_t* lower, int lowerWeight, uint16_t* out, size_t width) {
    constexpr size_t kBlock = 16;
    using Bytes = uint8_t __attribute__((vector_size(kBlock)));
    using Words = uint16_t __attribute__((vector_size(2 * kBlock)));
    const auto upperWeight = static_cast<uint16_t>(kOne - lowerWeight);
    const auto weight = static_cast<uint16_t>(lowerWeight);
    const size_t blocks = width / kBlock * kBlock;
    for (size_t x = 0; x < blocks; x += kBlock) {
        Bytes above;
        Bytes below;
        std::memcpy(&above, upper + x, kBlock);
        std::memcpy(&below, lower + x, kBlock);
        const Words blend =
            __builtin_convertvector(above, Words) * upperWeight + __builtin_convertvector(below, Words) * weight;
        std::memcpy(out + x, &blend, sizeof blend);
    }
    for (size_t x = blocks; x < width; ++x)
        out[x] = static_cast<uint16_t>(upper[x] * upperWeight + lower[x] * weight);
}

/// Asks for the lines of a row of the tile ahead of time: a wall of cameras decodes so much between the decoding of a
/// picture and its drawing that the picture is no longer in the cache by then.
void prefetch(const uint8_t* line, int width) {
    constexpr int kCacheLine = 64;
    for (int x = 0; x < width; x += kCacheLine)
        __builtin_prefetch(line + x);
}

/// Interpolates a line across at each column's tap. Its values are pixels times `kLineScale`.
template <uint32_t kLineScale, typename Value>
void sampleAcross(const Value* line, const std::vector<Stretch::Tap>& columns, uint8_t* out) {
    constexpr uint32_t kWhole = kLineScale * kOne;
    for (const Stretch::Tap& column : columns) {
        const uint32_t sum =
            line[column.first] * uint32_t(kOne - column.weight) + line[column.second] * uint32_t(column.weight);
        *out++ = static_cast<uint8_t>((sum + kWhole / 2) / kWhole);
    }
}

} // namespace

std::array<Size, kPlanes> planeSizes(Size size, AVPixelFormat pixels) {
    const AVPixFmtDescriptor* layout = av_pix_fmt_desc_get(pixels);
    const Size chroma{AV_CEIL_RSHIFT(size.width, layout->log2_chroma_w),
                      AV_CEIL_RSHIFT(size.height, layout->log2_chroma_h)};
    return {size, chroma, chroma};
}

const Picture* BytePlanes::of(const Picture& picture) {
    if (hasBytePlanes(picture.format.pixels))
        return &picture;
    PictureFormat format = picture.format;
    format.pixels = AV_PIX_FMT_YUV420P;
    const Picture* planar = m_planar.reshape(format);
    return planar && m_toPlanar.convert(picture, *planar) ? planar : nullptr;
}

std::vector<Stretch::Tap> Stretch::taps(int from, int to) {
    std::vector<Tap> taps(static_cast<size_t>(to));
    const int64_t last = int64_t{from - 1} * kOne;
    for (int i = 0; i < to; ++i) {
        // The centre of new pixel i, from the centre of the first source pixel: (i + 1/2) * from / to - 1/2.
        const int64_t centre = (2 * i + 1) * int64_t{from} * kOne / (2 * int64_t{to}) - kOne / 2;
        const int64_t at = std::clamp<int64_t>(centre, 0, last);
        const int first = static_cast<int>(at / kOne);
        taps[static_cast<size_t>(i)] = {first, std::min(first + 1, from - 1), static_cast<int>(at % kOne)};
    }
    return taps;
}

bool Stretch::convert(const Picture& from, const Picture& to) {
    const Picture* planar = m_planar.of(from);
    if (!planar || to.format.pixels != AV_PIX_FMT_YUV422P)
        return false;
    // Where the picture grows on a side, libswscale's bilinear filter is this one along that side, and faster.
    const Size size = planar->format.size;
    if (to.format.size.width > size.width || to.format.size.height > size.height)
        return m_grow.convert(*planar, to);
    if (!prepare(planar->format, to.format))
        return false;
    for (size_t plane = 0; plane < kPlanes; ++plane)
        stretch(m_planes[plane], planar->planes[plane], planar->strides[plane], to.planes[plane], to.strides[plane]);
    return true;
}

bool Stretch::prepare(const PictureFormat& from, const PictureFormat& to) {
    if (!m_planes.empty() && from == m_from && to == m_to)
        return true;
    m_planes.clear();
    if (from.size.width < 1 || from.size.height < 1 || to.size.width < 1 || to.size.height < 1)
        return false;
    const auto sources = planeSizes(from.size, from.pixels);
    const auto targets = planeSizes(to.size, to.pixels);
    for (size_t plane = 0; plane < kPlanes; ++plane) {
        const Size source = sources[plane];
        const Size target = targets[plane];
        m_planes.push_back({source, target, taps(source.width, target.width), taps(source.height, target.height)});
    }
    m_from = from;
    m_to = to;
    return true;
}

// Down the columns first: that blend runs along whole lines, and leaves one line, not two, to sample across. A line
// that falls on a source line takes it as it is.
void Stretch::stretch(const Plane& plane, const uint8_t* from, int fromStride, uint8_t* to, int toStride) {
    m_line.resize(static_cast<size_t>(plane.from.width));
    const auto line = [&](int row) { return from + ptrdiff_t{row} * fromStride; };
    for (int y = 0; y < plane.to.height; ++y) {
        const Tap& row = plane.rows[static_cast<size_t>(y)];
        if (y + 1 < plane.to.height) {
            const Tap& next = plane.rows[static_cast<size_t>(y + 1)];
            prefetch(line(next.first), plane.from.width);
            if (next.weight != 0)
                prefetch(line(next.second), plane.from.width);
        }
        const uint8_t* upper = line(row.first);
        uint8_t* out = to + ptrdiff_t{y} * toStride;
        if (row.weight == 0) {
            sampleAcross<1>(upper, plane.columns, out);
            continue;
        }
        blendLines(upper, line(row.second), row.weight, m_line.data(), m_line.size());
        sampleAcross<kOne>(m_line.data(), plane.columns, out);
    }
}

} // namespace present
