#include "VisageSpot.h"

#include "Grading.h"
#include "adapters/visagescan/VisageScan.h"

#include <algorithm>
#include <cstdio>

struct DetectorHandle {
    visage::GradeModel model;
    VisageScan scanner;
    int threshold = 4;
};

namespace {

/// Widens one side of the box, as far as the picture allows.
void widen(int start, int length, int limit, int& newStart, int& newLength) {
    newStart = std::max(int(start - 0.2 * length), 0);
    newLength = std::min(int(1.4 * length), limit - newStart - 1);
}

FaceDetectCode DetectFace(DetectorHandle& handle, const unsigned char* pixels, int width, int height,
                          FaceBoxResult& result) {
    if (!pixels || !visage::isValidSide(width) || !visage::isValidSide(height))
        return FACE_BAD_PICTURE;
    const std::vector<FaceBox> faces = handle.scanner.visagescan_frontal(pixels, width, height);
    if (faces.size() != 1)
        return faces.empty() ? FACE_NONE : FACE_SEVERAL;

    const FaceBox face = faces.front();
    if (face.x < 0 || face.y < 0 || face.x + face.width > width || face.y + face.height > height)
        return FACE_POOR;
    visage::GreyImage area{face.width, face.height};
    for (int row = face.y; row < face.y + face.height; ++row)
        std::copy_n(pixels + row * width + face.x, face.width, std::back_inserter(area.pixels));
    result.grade = visage::ComputeImageGrade(handle.model, area);
    widen(face.x, face.width, width, result.x, result.width);
    widen(face.y, face.height, height, result.y, result.height);
    return result.grade > handle.threshold ? FACE_POOR : FACE_OK;
}

} // namespace

DetectorHandle* CreateVisageSpot(const char* modelFolder) {
    const std::string path = std::string(modelFolder ? modelFolder : "") + "//model_0001.bin";
    if (auto model = visage::LoadFaceModel(path))
        return new DetectorHandle{std::move(*model)};
    std::printf("load %s error!!\n", path.c_str());
    return nullptr;
}

void DestroyVisageSpot(DetectorHandle* handle) {
    if (handle)
        std::puts("ZrVisageSpot::deInitModel sucess!");
    delete handle;
}

void SetImgGradeThreshold(DetectorHandle* handle, int threshold) {
    if (handle)
        handle->threshold = threshold;
}

int RunFaceDetect(DetectorHandle* handle, const unsigned char* pixels, int width, int height, FaceBoxResult* result) {
    if (!handle)
        return FACE_NO_HANDLE;
    FaceBoxResult found{};
    const FaceDetectCode code = DetectFace(*handle, pixels, width, height, found);
    if (code != FACE_OK)
        std::printf("不符合注册图片的要求:\nfdFlag:%d\n", code);
    else if (result)
        *result = found;
    return code;
}
