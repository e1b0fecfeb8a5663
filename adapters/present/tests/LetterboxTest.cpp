/*
 * Checks the size a picture gets in a window, then the pixels of framed pictures. Each plane holds
 * its own flat value, so a shifted picture, a wrong bar or swapped chroma shows in the rows read
 * back.
 */
#include "adapters/present/Letterbox.h"

#include <gmock/gmock.h>

#include <cstring>

using present::Letterbox;
using present::Picture;
using present::PictureBuffer;
using present::Size;
using testing::ElementsAreArray;

namespace {

TEST(Letterbox, KeepsThePicturesShapeUnlessTheWindowsIsAlmostTheSame) {
    // Exact scaling makes the portrait picture 720 * 720 / 1280 = 405 wide; the even 404 is
    // expected. 1920x1080 at a height of 260 would be 462 wide, close enough to 470 to fill the
    // tile.
    const std::tuple<Size, Size, Size> cases[] = {
        {{720, 1280}, {1280, 720}, {404, 720}},   // portrait: bars left and right
        {{2592, 1944}, {1280, 720}, {960, 720}},  // 4:3
        {{1280, 720}, {720, 1280}, {720, 404}},   // wide in a tall window: bars above and below
        {{1920, 1080}, {1280, 720}, {1280, 720}}, // the same shape
        {{1920, 1080}, {470, 260}, {470, 260}},   // a grid tile a little off 16:9
        {{704, 576}, {0, 0}, {0, 0}},
    };
    for (const auto& [picture, window, shown] : cases)
        EXPECT_EQ(Letterbox::fitted(picture, window), shown) << picture.width << 'x' << picture.height;
}

std::vector<uint8_t> row(const Picture& picture, int plane, int y, int width) {
    const uint8_t* start = picture.planes[plane] + y * picture.strides[plane];
    return {start, start + width};
}

TEST(Letterbox, CentresThePictureOnBlackOfItsRange) {
    PictureBuffer shownBuffer;
    const Picture& shown = *shownBuffer.reshape({{4, 2}, AV_PIX_FMT_YUV422P});
    for (int y = 0; y < 2; ++y) {
        std::memset(shown.planes[0] + y * shown.strides[0], 200, 4);
        std::memset(shown.planes[1] + y * shown.strides[1], 50, 2);
        std::memset(shown.planes[2] + y * shown.strides[2], 60, 2);
    }
    Letterbox box;
    for (int pass = 0; pass < 2; ++pass) { // the second frame finds the bars black already
        // The bars are (12 - 4) / 2 = 4 luma pixels wide, but 2 in chroma, which 4:2:2 halves
        // across only. Video-range black is 16, with neutral chroma 128.
        const Picture* framed = box.frame(shown, {12, 2});
        ASSERT_NE(framed, nullptr);
        for (int y = 0; y < 2; ++y) {
            EXPECT_THAT(row(*framed, 0, y, 12), ElementsAreArray({16, 16, 16, 16, 200, 200, 200, 200, 16, 16, 16, 16}));
            EXPECT_THAT(row(*framed, 1, y, 6), ElementsAreArray({128, 128, 50, 50, 128, 128}));
            EXPECT_THAT(row(*framed, 2, y, 6), ElementsAreArray({128, 128, 60, 60, 128, 128}));
        }
    }

    PictureBuffer fullBuffer;
    // The same box must now repaint for another range and width. The picture stays unpainted,
    // since only a bar pixel is read.
    Picture full = *fullBuffer.reshape({{4, 2}, AV_PIX_FMT_YUV422P, AVCOL_SPC_UNSPECIFIED, true});
    const Picture* framed = box.frame(full, {8, 2});
    ASSERT_NE(framed, nullptr);
    EXPECT_EQ(framed->planes[0][0], 0) << "full-range black";
}

} // namespace
