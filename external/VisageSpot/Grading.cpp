#include "Grading.h"

#include "Descriptor.h"

#include <algorithm>
#include <numeric>
#include <span>

namespace visage {
namespace {

using Shape = std::vector<Point>;
using Descriptors = std::vector<Descriptor>;

/// The cascade makes two attempts, each starting coarsely from the mean shape and ending with a verdict.
constexpr std::size_t kStagesPerAttempt = 6;
constexpr std::size_t kAttempts = 2;
constexpr int kGoodEnoughAtFirstAttempt = 3;
constexpr int kUngraded = -10000;
constexpr float kPatchMargin = 2;
constexpr std::size_t kDescriptorSize = std::tuple_size_v<Descriptor>;

/// With that row of a table whose rows are as long as `values`.
float dot(std::span<const float> values, const std::vector<float>& table, std::size_t row) {
    return std::inner_product(values.begin(), values.end(), table.begin() + row * values.size(), 0.0f);
}

Descriptors ComputeLandmarkDescriptors(const GradientMap& map, const Shape& shape, float scale) {
    Descriptors descriptors;
    for (const Point& point : shape)
        descriptors.push_back(map.describe(int(point.y * scale + 0.5f), int(point.x * scale + 0.5f)));
    return descriptors;
}

std::vector<float> project(const GradeModel& model, std::size_t stage, Descriptors descriptors) {
    const std::size_t landmarks = descriptors.size();
    std::vector<float> features;
    for (std::size_t landmark = 0; landmark < landmarks; ++landmark) {
        Descriptor& values = descriptors[landmark];
        const auto mean = model.means.begin() + (stage * landmarks + landmark) * kDescriptorSize;
        std::transform(values.begin(), values.end(), mean, values.begin(), std::minus());
        for (std::size_t component = 0; component < model.components; ++component)
            features.push_back(
                dot(values, model.projections, (stage * model.components + component) * landmarks + landmark));
    }
    features.push_back(1);
    return features;
}

void moveLandmarks(const GradeModel& model, std::size_t stage, const std::vector<float>& features, Shape& shape) {
    const float scale = model.scales[stage];
    std::size_t row = stage * 2 * shape.size();
    for (Point& point : shape) {
        for (float* coordinate : {&point.x, &point.y}) {
            const float moved = *coordinate * scale + dot(features, model.regressions, row++);
            *coordinate = std::min(moved < 0 ? kPatchMargin : moved, model.patchSide * scale - kPatchMargin) / scale;
        }
    }
}

int countRejected(const GradeModel& model, std::size_t attempt, const Descriptors& descriptors) {
    int rejected = 0;
    // The logistic function is below one half exactly where its argument is negative.
    for (std::size_t row = attempt * descriptors.size(); const Descriptor& values : descriptors)
        rejected += dot(values, model.classifiers, row++) < 0;
    return rejected;
}

} // namespace

int ComputeImageGrade(const GradeModel& model, const GreyImage& face) {
    const GreyImage patch = ResizeGrayBilinear(face, model.patchSide);
    const GradientMap fine(patch);
    const GradientMap coarse(ResizeGrayBilinear(patch, model.sideAt(0)));

    int grade = kUngraded;
    Shape shape;
    for (std::size_t stage = 0; stage < std::min(model.scales.size(), kAttempts * kStagesPerAttempt); ++stage) {
        const bool starts = stage % kStagesPerAttempt == 0;
        const bool ends = (stage + 1) % kStagesPerAttempt == 0;
        if (starts)
            shape = model.meanShape;
        const Descriptors descriptors = ComputeLandmarkDescriptors(starts ? coarse : fine, shape, model.scales[stage]);
        if (ends && int(model.scales[stage] + 0.1f) == 1) {
            grade = countRejected(model, stage / kStagesPerAttempt, descriptors);
            if (grade < kGoodEnoughAtFirstAttempt)
                break;
        }
        moveLandmarks(model, stage, project(model, stage, descriptors), shape);
    }
    return grade;
}

} // namespace visage
