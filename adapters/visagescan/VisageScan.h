#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace cv {
class CascadeClassifier;
}

struct FaceBox {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

/// Finds faces that look at the camera. One scan at a time for each object.
class VisageScan {
public:
    VisageScan();
    ~VisageScan();

    /// `pixels` are 8-bit grey, in rows without padding. Finds nothing when OpenCV's cascade is not installed.
    std::vector<FaceBox> visagescan_frontal(const std::uint8_t* pixels, int width, int height);

private:
    std::unique_ptr<cv::CascadeClassifier> m_cascade;
};
