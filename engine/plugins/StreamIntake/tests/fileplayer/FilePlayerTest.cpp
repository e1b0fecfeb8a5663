// MP4 files through all of the engine's plug-ins, driven as the client drives them.
#include "engine/plugins/StreamIntake/tests/files/FileServer.h"
#include "engine/plugins/StreamIntake/tests/files/Mp4Judge.h"
#include "src/common/ZrBase/Crypto.h"
#include "tests/driver/PlayerDriver.h"
#include "tests/support/Media.h"
#include "tests/support/Wait.h"

#include <gmock/gmock.h>

namespace intake::testing {
namespace {

class FilePlayer : public ::testing::Test {
protected:
    void onPicture(const QM2Picture& picture) {
        const std::lock_guard lock(mutex);
        shown.push_back(zr::crypto::toHex(
            zr::crypto::md5(std::string_view(static_cast<const char*>(picture.data), picture.info.dwLength))));
    }

    std::vector<std::string> shownPictures() {
        const std::lock_guard lock(mutex);
        return shown;
    }

    std::mutex mutex;
    std::vector<std::string> shown;
    test::PlayerDriver driver{[this](const QM2Picture& picture) { onPicture(picture); }};
};

TEST_F(FilePlayer, PlaysAFileWhoseIndexIsAtItsEndOverHttpToTheLastPicture) {
    FileServer server;
    const auto file = makeMp4(mp4Clips().at(1));
    const std::vector<std::string> pictures = test::ffmpegFrameHashes(file);
    ASSERT_TRUE(driver.play(server.url(file)));
    ASSERT_TRUE(driver.waitFor(QM2_STATE_PLAYER_STOPPED));
    EXPECT_EQ(driver.log().last(QM2_STATE_PLAYER_STOPPED)->resStatus, QM2_OK);
    const auto seen = shownPictures();
    ASSERT_FALSE(seen.empty());
    // A busy machine may drop pictures in between, never show one that is not in the file.
    EXPECT_EQ(seen.back(), pictures.back());
    for (const std::string& hash : seen)
        EXPECT_NE(std::ranges::find(pictures, hash), pictures.end());
}

} // namespace
} // namespace intake::testing
