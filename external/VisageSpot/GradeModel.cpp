#include "GradeModel.h"

#include "Descriptor.h"
#include "base/ByteReader.h"
#include "base/Files.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace visage {
namespace {

constexpr std::size_t kMaxLandmarks = 68;
/// Far beyond any real model, and small enough that no table size overflows.
constexpr std::size_t kMaxCount = 1 << 16;
constexpr float kMaxValue = 1e6f;

std::vector<float> readFloats(zr::ByteReader& reader, std::size_t count) {
    std::vector<float> values;
    for (zr::ByteReader table = reader.sub(count * sizeof(float)); !table.atEnd();) {
        values.push_back(std::bit_cast<float>(table.u32le()));
        if (!(std::abs(values.back()) <= kMaxValue))
            reader.fail();
    }
    return values;
}

/// Returns the number of stages.
std::size_t readHeader(zr::ByteReader& reader, GradeModel& model) {
    const std::size_t points = reader.u32le();
    const std::vector<float> coordinates = readFloats(reader, 2 * points);
    model.meanShape.clear();
    for (std::size_t i = 0; i < coordinates.size(); i += 2)
        model.meanShape.push_back({coordinates[i], coordinates[i + 1]});
    model.patchSide = int(reader.u32le());
    model.components = reader.u32le();
    const std::size_t landmarks = reader.u32le();
    const std::size_t stages = std::size_t(2) * reader.u32le();
    if (points > kMaxLandmarks || landmarks != points || model.components > kMaxCount || stages > kMaxCount)
        reader.fail();
    return stages;
}

bool hasUsableScales(const GradeModel& model) {
    return isValidSide(model.patchSide) && !model.scales.empty() &&
           std::ranges::all_of(model.scales, [](float scale) { return scale > 0.01f && scale < 100; }) &&
           isValidSide(model.sideAt(0));
}

} // namespace

std::optional<GradeModel> LoadFaceModel(const std::string& path) {
    const std::string file = zr::readFile(path).value_or("");
    zr::ByteReader reader(zr::asBytes(file));
    GradeModel model;
    readHeader(reader, model); // The header is stored twice, and the second copy counts.
    const std::size_t stages = readHeader(reader, model);
    const std::size_t landmarks = model.meanShape.size();
    const std::size_t descriptors = landmarks * std::tuple_size_v<Descriptor>;

    model.scales = readFloats(reader, stages);
    model.means = readFloats(reader, stages * descriptors);
    model.projections = readFloats(reader, stages * model.components * descriptors);
    model.regressions = readFloats(reader, stages * 2 * landmarks * (model.components * landmarks + 1));
    model.classifiers = readFloats(reader, 2 * descriptors);
    if (!reader.ok() || !hasUsableScales(model))
        return std::nullopt;
    return model;
}

} // namespace visage
