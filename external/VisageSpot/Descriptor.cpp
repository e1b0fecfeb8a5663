#include "Descriptor.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <numeric>

namespace visage {
namespace {

constexpr int kGrid = 4;
constexpr int kDirections = 8;
constexpr float kCellWidth = 4.8f;
constexpr int kRadius = 17;
/// No one strong edge may dominate a descriptor.
constexpr float kLargestShare = 0.2f;

struct WindowPoint {
    int down;
    int right;
    float gridRow;
    float gridColumn;
    float weight;
};

/// The offsets from a landmark that fall into its grid.
const std::vector<WindowPoint> kWindow = [] {
    std::vector<WindowPoint> window;
    for (int down = -kRadius; down <= kRadius; ++down) {
        for (int right = -kRadius; right <= kRadius; ++right) {
            const WindowPoint point{down, right, down / kCellWidth + 1.5f, right / kCellWidth + 1.5f,
                                    std::exp(-(down * down + right * right) / (8 * kCellWidth * kCellWidth))};
            if (std::min(point.gridRow, point.gridColumn) > -1 && std::max(point.gridRow, point.gridColumn) < kGrid)
                window.push_back(point);
        }
    }
    return window;
}();

/// The two whole positions around a fractional one, each with its share.
std::array<std::pair<int, float>, 2> neighboursOf(float position) {
    const float lower = std::floor(position);
    return {{{int(lower), 1 - (position - lower)}, {int(lower) + 1, position - lower}}};
}

void vote(Descriptor& histogram, const WindowPoint& point, float direction, float strength) {
    for (const auto& [row, rowShare] : neighboursOf(point.gridRow)) {
        for (const auto& [column, columnShare] : neighboursOf(point.gridColumn)) {
            if (std::min(row, column) < 0 || std::max(row, column) >= kGrid)
                continue;
            for (const auto& [bin, binShare] : neighboursOf(direction))
                histogram[(row * kGrid + column) * kDirections + bin % kDirections] +=
                    strength * rowShare * columnShare * binShare;
        }
    }
}

void normalise(Descriptor& values) {
    const float length =
        std::sqrt(std::inner_product(values.begin(), values.end(), values.begin(), std::numeric_limits<float>::min()));
    for (float& value : values)
        value /= length;
}

} // namespace

GradientMap::GradientMap(const GreyImage& image)
    : m_width(image.width), m_height(image.height), m_gradients(image.pixels.size()) {
    for (int row = 1; row < m_height - 1; ++row) {
        for (int column = 1; column < m_width - 1; ++column) {
            const float dx = (image.at(row, column + 1) - image.at(row, column - 1)) / 255.0f;
            const float dy = (image.at(row - 1, column) - image.at(row + 1, column)) / 255.0f;
            const float direction = std::atan2(dy, dx) * 4 / std::numbers::pi_v<float>;
            m_gradients[row * m_width + column] = {std::hypot(dx, dy),
                                                   direction < 0 ? direction + kDirections : direction};
        }
    }
}

Descriptor GradientMap::describe(int row, int column) const {
    Descriptor values{};
    for (const WindowPoint& point : kWindow) {
        const int y = row + point.down;
        const int x = column + point.right;
        if (y >= 0 && y < m_height && x >= 0 && x < m_width) {
            const Gradient gradient = m_gradients[y * m_width + x];
            vote(values, point, gradient.direction, gradient.magnitude * point.weight);
        }
    }
    normalise(values);
    for (float& value : values)
        value = std::min(value, kLargestShare);
    normalise(values);
    for (float& value : values)
        value = std::floor(value * 128) / 255;
    return values;
}

} // namespace visage
