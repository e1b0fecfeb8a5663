// Highway compiles the vector code below once for each instruction set and picks the best at run time.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "adapters/present/StretchToRgb.cpp"
#include <hwy/foreach_target.h> // IWYU pragma: keep

#include <hwy/highway.h>

#include "StretchToRgb.h"

#include <algorithm>

HWY_BEFORE_NAMESPACE();
namespace present::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

/// Two source lines blended down the columns, `lowerWeight` in 128ths: the sums stay within 16 signed bits, which is
/// what the multiply-and-add of pairs across the line takes.
void blendLines(const uint8_t* upper, const uint8_t* lower, int lowerWeight, int16_t* out, size_t width) {
    constexpr int kWhole = 128;
    const hn::ScalableTag<int16_t> words;
    const hn::Rebind<uint8_t, decltype(words)> bytes;
    const auto upperWeight = hn::Set(words, static_cast<int16_t>(kWhole - lowerWeight));
    const auto weight = hn::Set(words, static_cast<int16_t>(lowerWeight));
    const size_t lanes = hn::Lanes(words);
    size_t x = 0;
    for (; x + lanes <= width; x += lanes) {
        const auto above = hn::PromoteTo(words, hn::LoadU(bytes, upper + x));
        const auto below = hn::PromoteTo(words, hn::LoadU(bytes, lower + x));
        hn::StoreU(hn::Add(hn::Mul(above, upperWeight), hn::Mul(below, weight)), words, out + x);
    }
    for (; x < width; ++x)
        out[x] = static_cast<int16_t>(upper[x] * (kWhole - lowerWeight) + lower[x] * lowerWeight);
}

/// Interpolates a blended line across at each column's pair of pixels: one gather of both and one multiply-and-add.
/// The result is the pixel times 128 * 256, as a float.
template <class Floats>
hn::Vec<Floats> sampleAcross(Floats floats, const int16_t* line, const int32_t* offsets, const int32_t* weights) {
#if HWY_TARGET == HWY_SCALAR
    // One lane holds no pair.
    const int32_t first = *offsets / int32_t{sizeof(int16_t)};
    const int32_t lowHalf = 0xFFFF;
    return hn::Set(floats, float(line[first] * (*weights & lowHalf) + line[first + 1] * (*weights >> 16)));
#else
    const hn::Rebind<int32_t, Floats> ints;
    const hn::Repartition<int16_t, decltype(ints)> words;
    const auto pairs = hn::GatherOffset(ints, reinterpret_cast<const int32_t*>(line), hn::LoadU(ints, offsets));
    auto unused = hn::Zero(ints);
    const auto sum = hn::ReorderWidenMulAccumulate(
        ints, hn::BitCast(words, pairs), hn::BitCast(words, hn::LoadU(ints, weights)), hn::Zero(ints), unused);
    return hn::ConvertTo(floats, sum);
#endif
}

/// One line of the window from the blended lines of its three planes, `width` pixels from the columns' tables, which
/// hold whole vectors.
void sampleToRgb(const int16_t* const* lines, const StretchToRgb::Columns& luma, const StretchToRgb::Columns& chroma,
                 const StretchToRgb::Matrix& matrix, uint32_t* out, size_t width) {
    constexpr float kScale = 1.0f / (128 * 256);
    constexpr float kNeutralChroma = 128;
    constexpr float kBrightest = 255;
    const hn::ScalableTag<float> floats;
    const hn::Rebind<uint32_t, decltype(floats)> pixels;
    const size_t lanes = hn::Lanes(floats);
    const auto lumaScale = hn::Set(floats, matrix.luma * kScale);
    const auto lumaOffset = hn::Set(floats, matrix.lumaOffset);
    const auto chromaScale = hn::Set(floats, kScale);
    const auto chromaOffset = hn::Set(floats, -kNeutralChroma);
    const auto zero = hn::Zero(floats);
    const auto brightest = hn::Set(floats, kBrightest);
    const auto opaque = hn::Set(pixels, 0xFF000000u);
    const auto channel = [&](hn::Vec<decltype(floats)> value) {
        return hn::BitCast(pixels, hn::NearestInt(hn::Min(hn::Max(value, zero), brightest)));
    };
    HWY_ALIGN uint32_t tail[hn::MaxLanes(pixels)];
    for (size_t x = 0; x < width; x += lanes) {
        const auto y =
            hn::MulAdd(sampleAcross(floats, lines[0], &luma.offsets[x], &luma.weights[x]), lumaScale, lumaOffset);
        const auto u = hn::MulAdd(sampleAcross(floats, lines[1], &chroma.offsets[x], &chroma.weights[x]), chromaScale,
                                  chromaOffset);
        const auto v = hn::MulAdd(sampleAcross(floats, lines[2], &chroma.offsets[x], &chroma.weights[x]), chromaScale,
                                  chromaOffset);
        const auto red = channel(hn::MulAdd(v, hn::Set(floats, matrix.redFromV), y));
        const auto green = channel(
            hn::MulAdd(u, hn::Set(floats, matrix.greenFromU), hn::MulAdd(v, hn::Set(floats, matrix.greenFromV), y)));
        const auto blue = channel(hn::MulAdd(u, hn::Set(floats, matrix.blueFromU), y));
        // X's 32-bit pixels in memory: blue, green, red, unused.
        const auto rgb = hn::Or(hn::Or(hn::ShiftLeft<16>(red), hn::ShiftLeft<8>(green)), hn::Or(blue, opaque));
        if (x + lanes <= width) {
            hn::StoreU(rgb, pixels, out + x);
        } else {
            hn::Store(rgb, pixels, tail);
            std::copy_n(tail, width - x, out + x);
        }
    }
}

} // namespace present::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE

extern "C" {
#include <libswscale/swscale.h>
}

namespace present {
namespace {

constexpr int kPlanes = 3;
constexpr uint32_t kBlack = 0xFF000000;
/// Tables hold whole vectors of the widest instruction set.
constexpr size_t kWidestVector = 16;

HWY_EXPORT(blendLines);
HWY_EXPORT(sampleToRgb);

StretchToRgb::Columns columnsOf(const std::vector<Stretch::Tap>& taps) {
    StretchToRgb::Columns columns;
    const size_t whole = (taps.size() + kWidestVector - 1) / kWidestVector * kWidestVector;
    for (size_t i = 0; i < whole; ++i) {
        // Columns past the end repeat the last one, and their pixels are not written.
        const Stretch::Tap& tap = taps[std::min(i, taps.size() - 1)];
        columns.offsets.push_back(tap.first * int32_t{sizeof(int16_t)});
        columns.weights.push_back(tap.weight << 16 | (Stretch::kOne - tap.weight));
    }
    return columns;
}

/// The chroma is sampled for pairs of pixels, as in the 4:2:2 and 4:2:0 pictures that ffmpeg and the display's
/// converters turn into RGB, each pair taking one sample.
std::vector<Stretch::Tap> inPairs(const std::vector<Stretch::Tap>& taps) {
    std::vector<Stretch::Tap> pairs;
    for (const Stretch::Tap& tap : taps)
        pairs.insert(pairs.end(), 2, tap);
    return pairs;
}

/// Asks for the lines of a row ahead of time: a wall of cameras decodes so much between the decoding of a picture and
/// its drawing that the picture is no longer in the cache by then.
void prefetch(const uint8_t* line, int width) {
    constexpr int kCacheLine = 64;
    for (int x = 0; x < width; x += kCacheLine)
        __builtin_prefetch(line + x);
}

void paint(uint32_t* row, int from, int to) {
    std::fill(row + from, row + to, kBlack);
}

} // namespace

bool StretchToRgb::convert(const Picture& from, const Picture& to, const Area& area) {
    const Size window = to.format.size;
    const bool within = area.left >= 0 && area.top >= 0 && area.left + area.size.width <= window.width &&
                        area.top + area.size.height <= window.height;
    if (to.format.pixels != AV_PIX_FMT_RGB32 || !within)
        return false;
    const Picture* planar = m_planar.of(from);
    if (!planar || !prepare(planar->format, area.size))
        return false;
    const auto row = [&](int y) { return reinterpret_cast<uint32_t*>(to.planes[0] + ptrdiff_t{y} * to.strides[0]); };
    for (int y = 0; y < window.height; ++y) {
        const bool inPicture = y >= area.top && y < area.top + area.size.height;
        if (!inPicture) {
            paint(row(y), 0, window.width);
            continue;
        }
        paint(row(y), 0, area.left);
        drawRow(*planar, y - area.top, row(y) + area.left);
        paint(row(y), area.left + area.size.width, window.width);
    }
    return true;
}

bool StretchToRgb::prepare(const PictureFormat& from, Size to) {
    if (!m_planes.empty() && from == m_from && to == m_to)
        return true;
    m_planes.clear();
    if (from.size.width < 1 || from.size.height < 1 || to.width < 1 || to.height < 1)
        return false;
    const auto sources = planeSizes(from.size, from.pixels);
    for (size_t plane = 0; plane < kPlanes; ++plane) {
        const Size source = sources[plane];
        // One more pixel than the line: the pair of the last column reaches it, with no weight.
        m_planes.push_back({source,
                            columnsOf(plane == 0 ? Stretch::taps(source.width, to.width)
                                                 : inPairs(Stretch::taps(source.width, (to.width + 1) / 2))),
                            Stretch::taps(source.height, to.height),
                            std::vector<int16_t>(static_cast<size_t>(source.width) + 1)});
    }
    m_matrix = matrixOf(from);
    m_from = from;
    m_to = to;
    return true;
}

// Down the columns first, along whole lines, and then across, at each column of the window.
void StretchToRgb::drawRow(const Picture& from, int y, uint32_t* out) {
    const int16_t* lines[kPlanes];
    for (size_t index = 0; index < kPlanes; ++index) {
        Plane& plane = m_planes[index];
        const auto line = [&](int row) { return from.planes[index] + ptrdiff_t{row} * from.strides[index]; };
        const Stretch::Tap& tap = plane.rows[static_cast<size_t>(y)];
        if (static_cast<size_t>(y) + 1 < plane.rows.size()) {
            const Stretch::Tap& next = plane.rows[static_cast<size_t>(y) + 1];
            prefetch(line(next.first), plane.from.width);
            prefetch(line(next.second), plane.from.width);
        }
        HWY_DYNAMIC_DISPATCH(blendLines)
        (line(tap.first), line(tap.second), (tap.weight + 1) / 2, plane.line.data(),
         static_cast<size_t>(plane.from.width));
        lines[index] = plane.line.data();
    }
    HWY_DYNAMIC_DISPATCH(sampleToRgb)
    (lines, m_planes[0].columns, m_planes[1].columns, m_matrix, out, static_cast<size_t>(m_to.width));
}

// As libswscale converts: its tables of the four chroma weights hold video range, in 16.16 fixed point.
StretchToRgb::Matrix StretchToRgb::matrixOf(const PictureFormat& from) {
    constexpr float kFixedOne = 1 << 16;
    constexpr float kLumaSteps = 219;
    constexpr float kChromaSteps = 224;
    constexpr float kFullSteps = 255;
    constexpr float kBlackLevel = 16;
    const int* weights = sws_getCoefficients(from.colours);
    const float chroma = from.fullRange ? kChromaSteps / kFullSteps : 1;
    Matrix matrix;
    matrix.luma = from.fullRange ? 1 : kFullSteps / kLumaSteps;
    matrix.lumaOffset = from.fullRange ? 0 : -kBlackLevel * matrix.luma;
    matrix.redFromV = weights[0] / kFixedOne * chroma;
    matrix.blueFromU = weights[1] / kFixedOne * chroma;
    matrix.greenFromU = -weights[2] / kFixedOne * chroma;
    matrix.greenFromV = -weights[3] / kFixedOne * chroma;
    return matrix;
}

} // namespace present

#endif // HWY_ONCE
