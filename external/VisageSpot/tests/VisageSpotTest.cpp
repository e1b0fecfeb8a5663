#include "external/VisageSpot/VisageSpot.h"
#include "adapters/visagescan/VisageScan.h"
#include "base/Bytes.h"
#include "base/CHandle.h"
#include "tests/support/Environment.h"
#include "tests/support/Process.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <fstream>

using namespace testing;

namespace {

using Detector = zr::CHandle<DetectorHandle, DestroyVisageSpot>;

constexpr int kSide = 160;

/// A face as a cascade of light and dark areas sees one: an oval with hair, brows, eyes, a nose and a mouth, softened.
class FacePainter {
public:
    explicit FacePainter(int width) : m_width(width), m_levels(std::size_t(width) * kSide, 90) {}

    FacePainter& face(double x, double y, double size) {
        ellipse(x, y, 0.42 * size, 0.55 * size, 190);
        ellipse(x, y - 0.62 * size, 0.45 * size, 0.22 * size, 40);
        for (const int side : {-1, 1}) {
            ellipse(x + side * 0.18 * size, y - 0.22 * size, 0.12 * size, 0.035 * size, 60);
            ellipse(x + side * 0.18 * size, y - 0.1 * size, 0.09 * size, 0.05 * size, 45);
        }
        ellipse(x, y + 0.08 * size, 0.05 * size, 0.12 * size, 170);
        ellipse(x, y + 0.3 * size, 0.16 * size, 0.045 * size, 70);
        return *this;
    }

    /// Grey pixels, rows of the painter's width, after three passes of a 5-pixel box blur.
    std::string pixels() const {
        std::vector<float> levels = m_levels;
        for (int pass = 0; pass < 3; ++pass) {
            levels = blurred(levels, 1, 0);
            levels = blurred(levels, 0, 1);
        }
        std::string out;
        for (const float level : levels)
            out.push_back(char(std::lround(level)));
        return out;
    }

private:
    void ellipse(double centreX, double centreY, double radiusX, double radiusY, float level) {
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < m_width; ++x)
                if (std::pow((x + 0.5 - centreX) / radiusX, 2) + std::pow((y + 0.5 - centreY) / radiusY, 2) <= 1)
                    m_levels[std::size_t(y) * m_width + x] = level;
    }

    std::vector<float> blurred(const std::vector<float>& levels, int dx, int dy) const {
        std::vector<float> out(levels.size());
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < m_width; ++x) {
                float sum = 0;
                for (int k = -2; k <= 2; ++k)
                    sum += levels[std::size_t(std::clamp(y + k * dy, 0, kSide - 1)) * m_width +
                                  std::clamp(x + k * dx, 0, m_width - 1)];
                out[std::size_t(y) * m_width + x] = sum / 5;
            }
        return out;
    }

    int m_width;
    std::vector<float> m_levels;
};

class Faces : public Test {
protected:
    /// Writes a random model, and returns the grade that the reference gives the painted face with it.
    int makeModel(int seed) const {
        std::string area;
        for (int row = face.y; row < face.y + face.height; ++row)
            area += picture.substr(std::size_t(row) * kSide + face.x, std::size_t(face.width));
        return std::stoi(test::outputOf(
            {"python3", folder() / "reference.py", models, std::to_string(seed), std::to_string(face.width)}, area));
    }

    static int detect(const Detector& detector, const std::string& pixels, FaceBoxResult* result = nullptr) {
        return RunFaceDetect(detector.get(), zr::asBytes(pixels).data(), int(pixels.size() / kSide), kSide, result);
    }

    static std::filesystem::path folder() { return test::sourceFolder() / "external/VisageSpot/tests"; }

    const std::filesystem::path models = test::scratchFolder();
    const std::string picture = FacePainter(kSide).face(80, 85, 100).pixels();
    const FaceBox face = VisageScan().visagescan_frontal(zr::asBytes(picture).data(), kSide, kSide).at(0);
};

} // namespace

TEST_F(Faces, GradesAsTheReferenceDoesAndWidensTheBox) {
    EXPECT_NEAR(face.x + face.width / 2, 80, 10);
    EXPECT_NEAR(face.y + face.height / 2, 80, 10);
    for (const int seed : {1, 2, 3}) {
        const int grade = makeModel(seed);
        const Detector detector(CreateVisageSpot(models.c_str()));
        FaceBoxResult result{};
        SetImgGradeThreshold(detector.get(), grade - 1);
        EXPECT_EQ(detect(detector, picture, &result), FACE_POOR) << seed;
        EXPECT_EQ(result.width, 0);
        SetImgGradeThreshold(detector.get(), grade);
        EXPECT_EQ(detect(detector, picture, &result), FACE_OK) << seed;
        // The painted face fills the picture, so its widened box is cut at the right and bottom edges.
        const auto widened = [](int start, int length) {
            const int from = std::max(int(start - 0.2 * length), 0), wide = int(1.4 * length);
            return std::pair{from, from + wide >= kSide ? kSide - from - 1 : wide};
        };
        const auto [x, width] = widened(face.x, face.width);
        const auto [y, height] = widened(face.y, face.height);
        ASSERT_EQ(width, kSide - x - 1);
        EXPECT_THAT(result, FieldsAre(x, y, width, height, grade));
    }
}

TEST_F(Faces, FindsTheFaceInAPortraitPhotograph) {
    // Eileen Collins, from NASA's archive, in the public domain: grey, 160 by 160, the face a little below the middle.
    std::ifstream file(folder() / "portrait.pgm", std::ios::binary);
    std::string magic;
    int width = 0, height = 0, levels = 0;
    file >> magic >> width >> height >> levels;
    file.get();
    ASSERT_EQ(magic, "P5");
    ASSERT_EQ(width, kSide);
    ASSERT_EQ(height, kSide);
    std::string portrait(std::size_t(kSide) * kSide, '\0');
    ASSERT_TRUE(file.read(portrait.data(), std::streamsize(portrait.size())));

    makeModel(1);
    const Detector detector(CreateVisageSpot(models.c_str()));
    SetImgGradeThreshold(detector.get(), 1 << 20);
    FaceBoxResult result{};
    ASSERT_EQ(detect(detector, portrait, &result), FACE_OK);
    // The widened box holds the face, from brow to chin and cheek to cheek, and is no bigger than the picture.
    EXPECT_LE(result.x, 45);
    EXPECT_LE(result.y, 60);
    EXPECT_GE(result.x + result.width, 115);
    EXPECT_GE(result.y + result.height, 130);
    EXPECT_LT(result.x + result.width, kSide);
    EXPECT_LT(result.y + result.height, kSide);
}

TEST_F(Faces, RefusesPicturesWithoutExactlyOneFaceAndShortModels) {
    EXPECT_FALSE(CreateVisageSpot("/missing"));
    makeModel(1);
    const Detector detector(CreateVisageSpot(models.c_str()));
    EXPECT_EQ(detect(detector, std::string(kSide * kSide, 'x')), FACE_NONE);
    EXPECT_EQ(detect(detector, FacePainter(2 * kSide).face(80, 85, 100).face(240, 85, 100).pixels()), FACE_SEVERAL);
    EXPECT_EQ(detect(detector, std::string(4097 * kSide, 'x')), FACE_BAD_PICTURE);
    EXPECT_EQ(detect(nullptr, picture), FACE_NO_HANDLE);

    const std::filesystem::path file = models / "model_0001.bin";
    for (const std::uintmax_t size : {file_size(file) - 1, std::uintmax_t(300), std::uintmax_t(0)}) {
        resize_file(file, size);
        EXPECT_FALSE(CreateVisageSpot(models.c_str())) << size;
    }
}
