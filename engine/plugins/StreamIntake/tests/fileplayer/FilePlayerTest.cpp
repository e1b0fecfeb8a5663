// MP4 files through all of the engine's plug-ins, driven as the client drives them.
#include "base/Crypto.h"
#include "base/Files.h"
#include "engine/plugins/StreamIntake/tests/files/FileServer.h"
#include "engine/plugins/StreamIntake/tests/files/Mp4Judge.h"
#include "tests/driver/PlayerDriver.h"
#include "tests/support/Environment.h"
#include "tests/support/Media.h"
#include "tests/support/Wait.h"

#include <gmock/gmock.h>

namespace intake::testing {
namespace {

// The hashes are appended from the driver's callback and copied out by the test body, so both
// sides take the mutex. The driver is declared last and so destroyed first; moved above the list,
// it could still call back into members that are gone.
class FilePlayer : public ::testing::Test {
protected:
    void onPicture(const QM2Picture& picture) {
        const std::lock_guard lock(mutex);
        // The MD5 covers exactly dwLength bytes and becomes hex text, the form in which
        // ffmpegFrameHashes lists the pictures of the source file.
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
    // The clip is picked by its place in the list, so reordering mp4Clips() changes what this test
    // covers.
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

TEST_F(FilePlayer, PlaysAListWithAnAdvertisementInsideItsMediumToTheMediumsEnd) {
    const auto film = makeMp4(mp4Clips().at(0));
    const auto advert = makeMp4(mp4Clips().at(3)); // another picture source, so that the two can be told apart
    const auto list = test::scratchFile(".xml");
    zr::writeFile(list, "<mulitsrclist><videolist><seg duration=\"3000\">" + film.string() +
                            "</seg></videolist><advlist><seg offset=\"1000\" duration=\"3000\">" + advert.string() +
                            "</seg></advlist></mulitsrclist>");
    const std::vector<std::string> filmPictures = test::ffmpegFrameHashes(film);
    const std::vector<std::string> advertPictures = test::ffmpegFrameHashes(advert);
    ASSERT_TRUE(driver.play("multisource://" + list.string()));
    ASSERT_TRUE(driver.waitFor(QM2_STATE_PLAYER_STOPPED));
    EXPECT_EQ(driver.log().last(QM2_STATE_PLAYER_STOPPED)->resStatus, QM2_OK);
    const auto seen = shownPictures();
    ASSERT_FALSE(seen.empty());
    // The film's first second, the advertisement, the rest of the film, in that order.
    const auto inFilm = [&](const std::string& hash) {
        return std::ranges::find(filmPictures, hash) != filmPictures.end();
    };
    // A picture whose hash the film lacks marks the start of the advertisement. This holds only
    // while the two clips share no picture.
    const auto firstAdvert = std::ranges::find_if(seen, [&](const std::string& hash) { return !inFilm(hash); });
    ASSERT_NE(firstAdvert, seen.end()) << "the advertisement was shown";
    const auto resumed = std::find_if(firstAdvert, seen.end(), inFilm);
    ASSERT_NE(resumed, seen.end()) << "the film resumed";
    // Not being in the film is not enough: a damaged picture would pass that test too, so each one
    // in between must be found among the advertisement's own.
    for (auto hash = firstAdvert; hash != resumed; ++hash)
        EXPECT_NE(std::ranges::find(advertPictures, *hash), advertPictures.end());
    // From the resumption on, one more picture from outside the film fails, so an advertisement
    // that is split or shown twice is caught here.
    EXPECT_TRUE(std::all_of(resumed, seen.end(), inFilm));
    EXPECT_EQ(seen.back(), filmPictures.back());
}

} // namespace
} // namespace intake::testing
