/*
 * Runs an OpenCV cascade over a grey picture and returns the faces as plain boxes, so that callers
 * need no OpenCV types.
 */
#include "VisageScan.h"

#include <opencv2/objdetect.hpp>

namespace {

constexpr double kScaleStep = 1.2;
constexpr int kMinimumNeighbours = 2;
constexpr int kMinimumFaceWidth = 48;

} // namespace

VisageScan::VisageScan() : m_cascade(std::make_unique<cv::CascadeClassifier>(FACE_CASCADE)) {}

// Defined here because unique_ptr needs the complete classifier type to delete it.
VisageScan::~VisageScan() = default;

std::vector<FaceBox> VisageScan::visagescan_frontal(const std::uint8_t* pixels, int width, int height) {
    std::vector<cv::Rect> found;
    if (!m_cascade->empty()) {
        // Wraps the caller's pixels without copying; the cast only satisfies Mat's constructor.
        const cv::Mat picture(height, width, CV_8UC1, const_cast<std::uint8_t*>(pixels));
        m_cascade->detectMultiScale(picture, found, kScaleStep, kMinimumNeighbours, 0,
                                    {kMinimumFaceWidth, kMinimumFaceWidth});
    }
    std::vector<FaceBox> faces;
    for (const cv::Rect& face : found)
        faces.push_back({face.x, face.y, face.width, face.height});
    return faces;
}
