// portrait.jpg is a detail of the US Navy's photograph of Grace Hopper (1984), which is in the public domain.
#include "external/VisageSpot/VisageSpot.h"
#include "adapters/visagescan/VisageScan.h"
#include "src/common/ZrBase/Bytes.h"
#include "src/common/ZrBase/CHandle.h"
#include "tests/support/Environment.h"
#include "tests/support/Process.h"

#include <gmock/gmock.h>

using namespace testing;

namespace {

using Detector = zr::CHandle<DetectorHandle, DestroyVisageSpot>;

constexpr int kSide = 160;

class Faces : public Test {
protected:
    static std::string portrait(const std::string& filter = "null") {
        return test::outputOf({"ffmpeg", "-v", "error", "-i", folder() / "portrait.jpg", "-filter_complex", filter,
                               "-pix_fmt", "gray", "-f", "rawvideo", "-"});
    }

    /// Writes a random model, and returns the grade that the reference gives the portrait with it.
    int makeModel(int seed) const {
        const std::string area =
            portrait("format=gray,crop=" + std::to_string(face.width) + ":" + std::to_string(face.height) + ":" +
                     std::to_string(face.x) + ":" + std::to_string(face.y));
        return std::stoi(test::outputOf(
            {"python3", folder() / "reference.py", models, std::to_string(seed), std::to_string(face.width)}, area));
    }

    static int detect(const Detector& detector, const std::string& pixels, FaceBoxResult* result = nullptr) {
        return RunFaceDetect(detector.get(), zr::asBytes(pixels).data(), int(pixels.size() / kSide), kSide, result);
    }

    static std::filesystem::path folder() { return test::sourceFolder() / "external/VisageSpot/tests"; }

    const std::filesystem::path models = test::scratchFolder();
    const std::string picture = portrait();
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
        EXPECT_THAT(result, FieldsAre(int(face.x - 0.2 * face.width), int(face.y - 0.2 * face.height),
                                      int(1.4 * face.width), int(1.4 * face.height), grade));
    }
}

TEST_F(Faces, RefusesPicturesWithoutExactlyOneFaceAndShortModels) {
    EXPECT_FALSE(CreateVisageSpot("/missing"));
    makeModel(1);
    const Detector detector(CreateVisageSpot(models.c_str()));
    EXPECT_EQ(detect(detector, std::string(kSide * kSide, 'x')), FACE_NONE);
    EXPECT_EQ(detect(detector, portrait("split,hstack")), FACE_SEVERAL);
    EXPECT_EQ(detect(detector, std::string(4097 * kSide, 'x')), FACE_BAD_PICTURE);
    EXPECT_EQ(detect(nullptr, picture), FACE_NO_HANDLE);

    const std::filesystem::path file = models / "model_0001.bin";
    for (const std::uintmax_t size : {file_size(file) - 1, std::uintmax_t(300), std::uintmax_t(0)}) {
        resize_file(file, size);
        EXPECT_FALSE(CreateVisageSpot(models.c_str())) << size;
    }
}
