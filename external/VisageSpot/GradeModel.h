#pragma once

#include <optional>
#include <string>
#include <vector>

namespace visage {

struct Point {
    float x;
    float y;
};

/// A cascade of regression stages that moves landmarks onto a face, and classifiers that judge each landmark.
struct GradeModel {
    std::vector<Point> meanShape;   ///< in patch pixels
    int patchSide = 0;              ///< of the square that a face is scaled to
    std::size_t components = 0;     ///< that each landmark's descriptor is projected onto
    std::vector<float> scales;      ///< [stage]
    std::vector<float> means;       ///< [stage][landmark][descriptor]
    std::vector<float> projections; ///< [stage][component][landmark][descriptor]
    std::vector<float> regressions; ///< [stage][x0, y0, x1, ...][landmark * components + component, then a constant]
    std::vector<float> classifiers; ///< [half of the cascade][landmark][descriptor]

    /// The side of the patch as that stage sees it.
    int sideAt(std::size_t stage) const { return int(patchSide * scales[stage] + 0.5f); }
};

/// Nothing for a file that is missing, short, or whose sizes make no sense.
std::optional<GradeModel> LoadFaceModel(const std::string& path);

} // namespace visage
