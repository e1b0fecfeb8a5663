#pragma once

#include "GreyImage.h"

#include <array>

namespace visage {

/// A 4 x 4 grid of histograms of 8 gradient directions around a landmark: by row, then column, then direction.
using Descriptor = std::array<float, 128>;

class GradientMap {
public:
    explicit GradientMap(const GreyImage& image);

    Descriptor describe(int row, int column) const;

private:
    struct Gradient {
        float magnitude = 0; ///< 0 on the border
        float direction = 0; ///< in eighths of a turn
    };

    int m_width;
    int m_height;
    std::vector<Gradient> m_gradients;
};

} // namespace visage
