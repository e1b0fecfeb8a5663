/*
 * Describes 4:2:0 pictures as pointers and strides into a buffer that someone else owns. A table
 * of colour types decides whether a frame can be viewed so, and where its chroma lies; cropping
 * then just moves the pointers. Bytes are copied only by packInto, which turns any such view into
 * three tight planes. The buffer must therefore outlive each view of it.
 */
#include "Planes.h"

#include <algorithm>

namespace {

// Rounds up, so an odd last column or row still has chroma: 5 gives 3.
size_t chromaLength(size_t lumaLength) {
    return (lumaLength + 1) / 2;
}

// Returns the position after the last byte written, where the next plane begins. Padding at the
// end of source rows is left out.
uint8_t* packPlane(const uint8_t* from, size_t stride, size_t width, size_t height, uint8_t* to, size_t step = 1) {
    for (size_t row = 0; row < height; ++row) {
        const uint8_t* line = from + row * stride;
        if (step == 1)
            to = std::copy_n(line, width, to);
        else
            for (size_t column = 0; column < width; ++column)
                *to++ = line[column * step];
    }
    return to;
}

enum class Arrangement { Planar, Interleaved, Packed, None };

struct ColourType {
    uint32_t type;
    Arrangement arrangement;
    uint32_t code;
};

// 1 is QM2_COLOR_SPACE_YUV420PL, 4096 QM2_COLOR_SPACE_YUV422; the others are named by their layout alone.
constexpr ColourType kColourTypes[] = {
    {1, Arrangement::Planar, kColourCodePlanar},
    {32769, Arrangement::Planar, 0x70000012},
    {8, Arrangement::Interleaved, kColourCodeInterleaved},
    {16, Arrangement::Interleaved, 0x70000003},
    {32768, Arrangement::Interleaved, 0x70000006},
    {4096, Arrangement::Packed, 0x50000410},
    {256, Arrangement::Packed, 0x16000777},
    {16384, Arrangement::Packed, 0x37001777},
    {20480, Arrangement::Packed, 0x70000010},
    {1024, Arrangement::None, 0x15000454},
};

const ColourType* colourType(uint32_t type) {
    const auto* found = std::ranges::find(kColourTypes, type, &ColourType::type);
    return found == std::end(kColourTypes) ? nullptr : found;
}

} // namespace

// A type can have a code and yet no planes: 1024 has one here, while ofFrame returns none for it.
uint32_t colourCodeOf(uint32_t type) {
    const ColourType* found = colourType(type);
    return found ? found->code : kColourCodeNone;
}

std::optional<Planes> Planes::ofFrame(const void* buffer, const QM2DisplayFrameInfo& info) {
    const QM2Size size{info.dwWidth, info.dwHeight};
    const ColourType* found = colourType(info.dwCSType);
    if (!found || found->arrangement == Arrangement::Packed || found->arrangement == Arrangement::None)
        return std::nullopt;
    if (found->arrangement == Arrangement::Planar)
        return ofPacked(buffer, size);
    // V comes first in each pair.
    const auto* y = static_cast<const uint8_t*>(buffer);
    const uint8_t* chroma = y + size_t{size.dwWidth} * size.dwHeight;
    // Bytes in a row of pairs, rounded up to whole pairs: a width of 5 gives 6.
    const auto pairs = static_cast<uint32_t>(2 * chromaLength(size.dwWidth));
    // U and V point into the same rows one byte apart, and the step of 2 passes over the other's
    // samples.
    return Planes{size, {y, chroma + 1, chroma}, size.dwWidth, pairs, 2};
}

Planes Planes::ofPacked(const void* buffer, QM2Size size) {
    const auto* y = static_cast<const uint8_t*>(buffer);
    // For 5x3, U begins at byte 15 and V, after 3 x 2 samples, at byte 21.
    const uint8_t* u = y + size_t{size.dwWidth} * size.dwHeight;
    const uint8_t* v = u + chromaLength(size.dwWidth) * chromaLength(size.dwHeight);
    return {size, {y, u, v}, size.dwWidth, static_cast<uint32_t>(chromaLength(size.dwWidth))};
}

Planes Planes::cropped(const QM2Rect& area) const {
    Planes part = *this;
    // Only the size and the pointers change. The strides still span the full rows, which is what
    // leads from one cropped row to the next.
    part.size = {static_cast<uint32_t>(area.width()), static_cast<uint32_t>(area.height())};
    part.data[0] += size_t{lumaStride} * area.top + area.left;
    // Chroma has half the rows and columns: an area at left 4, top 2 moves each chroma pointer by
    // one row and two samples, which are four bytes when interleaved.
    for (const int chroma : {1, 2})
        part.data[chroma] += size_t{chromaStride} * (area.top / 2) + size_t{chromaStep} * (area.left / 2);
    return part;
}

// 5x3 needs 15 + 2 x 6 = 27 bytes.
size_t Planes::packedBytes() const {
    return size_t{size.dwWidth} * size.dwHeight + 2 * chromaLength(size.dwWidth) * chromaLength(size.dwHeight);
}

void Planes::packInto(uint8_t* buffer) const {
    buffer = packPlane(data[0], lumaStride, size.dwWidth, size.dwHeight, buffer);
    for (const int chroma : {1, 2})
        buffer = packPlane(data[chroma], chromaStride, chromaLength(size.dwWidth), chromaLength(size.dwHeight), buffer,
                           chromaStep);
}
