#include "GreyImage.h"

#include <algorithm>

namespace visage {
namespace {

constexpr int kPositionOne = 1 << 15;
constexpr int kWeightOne = 1 << 10;

/// Where a destination row or column falls in the source: `weight` of the way from `first` to `second`.
struct Sample {
    int first;
    int second;
    int weight;

    int nearest() const { return weight >= kWeightOne / 2 ? second : first; }
};

std::vector<Sample> samplesAlong(int sourceSide, int side) {
    const int step = sourceSide * kPositionOne / side;
    std::vector<Sample> samples;
    for (int n = 0; n < side; ++n) {
        const int position = std::clamp(step / 2 - kPositionOne / 2 + n * step, 0, (sourceSide - 1) * kPositionOne);
        const int first = position / kPositionOne;
        samples.push_back({first, std::min(first + 1, sourceSide - 1), (position % kPositionOne + 16) >> 5});
    }
    return samples;
}

int blend(const GreyImage& source, Sample row, Sample column) {
    const auto along = [&](int line) {
        const int left = source.at(line, column.first);
        return left * kWeightOne + (source.at(line, column.second) - left) * column.weight;
    };
    const int top = along(row.first);
    return ((along(row.second) - top) * row.weight + (top + kWeightOne / 2) * kWeightOne) >> 20;
}

} // namespace

GreyImage ResizeGrayBilinear(const GreyImage& source, int side) {
    const std::vector<Sample> rows = samplesAlong(source.height, side);
    const std::vector<Sample> columns = samplesAlong(source.width, side);
    GreyImage result{side, side};
    for (const Sample& row : rows) {
        for (const Sample& column : columns) {
            const bool atEdge = &row == &rows.back() || &column == &columns.back();
            result.pixels.push_back(atEdge ? source.at(row.nearest(), column.nearest()) : blend(source, row, column));
        }
    }
    return result;
}

} // namespace visage
