#pragma once

#include <cstdint>
#include <vector>

namespace visage {

constexpr bool isValidSide(int pixels) {
    return pixels >= 1 && pixels <= 4096;
}

struct GreyImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    int at(int row, int column) const { return pixels[std::size_t(row) * width + column]; }
};

/// To a square, in the fixed-point arithmetic that models are trained with.
GreyImage ResizeGrayBilinear(const GreyImage& source, int side);

} // namespace visage
