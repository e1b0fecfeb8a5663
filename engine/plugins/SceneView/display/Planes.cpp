#include "Planes.h"

#include <algorithm>

namespace {

size_t chromaLength(size_t lumaLength) {
    return (lumaLength + 1) / 2;
}

uint8_t* packPlane(const uint8_t* from, size_t stride, size_t width, size_t height, uint8_t* to) {
    for (size_t row = 0; row < height; ++row)
        to = std::copy_n(from + row * stride, width, to);
    return to;
}

} // namespace

Planes Planes::ofPacked(const void* buffer, QM2Size size) {
    const auto* y = static_cast<const uint8_t*>(buffer);
    const uint8_t* u = y + size_t{size.dwWidth} * size.dwHeight;
    const uint8_t* v = u + chromaLength(size.dwWidth) * chromaLength(size.dwHeight);
    return {size, {y, u, v}, size.dwWidth, static_cast<uint32_t>(chromaLength(size.dwWidth))};
}

Planes Planes::cropped(const QM2Rect& area) const {
    Planes part = *this;
    part.size = {static_cast<uint32_t>(area.width()), static_cast<uint32_t>(area.height())};
    part.data[0] += size_t{lumaStride} * area.top + area.left;
    for (const int chroma : {1, 2})
        part.data[chroma] += size_t{chromaStride} * (area.top / 2) + area.left / 2;
    return part;
}

size_t Planes::packedBytes() const {
    return size_t{size.dwWidth} * size.dwHeight + 2 * chromaLength(size.dwWidth) * chromaLength(size.dwHeight);
}

void Planes::packInto(uint8_t* buffer) const {
    buffer = packPlane(data[0], lumaStride, size.dwWidth, size.dwHeight, buffer);
    for (const int chroma : {1, 2})
        buffer = packPlane(data[chroma], chromaStride, chromaLength(size.dwWidth), chromaLength(size.dwHeight), buffer);
}
