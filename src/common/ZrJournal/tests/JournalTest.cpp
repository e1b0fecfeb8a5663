/*
 * Tests the log from end to end: it fills the log folder with aged files, logs through kLog, then
 * reads back the folder and the new log file. The log is opened once per process, by the first
 * message, so the old files must be in place before it. The count at the end holds only if the
 * folder was empty at the start.
 */
#include "adapters/host/Folders.h"
#include "base/Files.h"
#include "src/common/ZrJournal/Log.h"
#include "src/common/ZrJournal/ZrJournal.h"

#include <gmock/gmock.h>

namespace fs = std::filesystem;
using namespace testing;

namespace {

constexpr zr::Logger kLog{"ZrUnit"};

struct Camera {
    static void open(int index) { kLog.info("index:{},token={}", index, "hunter2"); }
};

} // namespace

TEST(Journal, MakesRoomThenWritesTaggedMaskedLinesAtOrAboveItsLevel) {
    const fs::path folder = zr::GetLogFolder();
    fs::create_directory(folder / "folder.log");
    zr::writeFile(folder / "other.txt", "");
    for (int age = 1; age <= 60; ++age) {
        const fs::path file = folder / (std::to_string(age) + ".log");
        zr::writeFile(file, "");
        // Set after the write, which would make the file new again. 1.log is the newest, 60.log
        // the oldest.
        fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::hours(age));
    }

    Camera::open(3);
    kLog.debug("below the default");
    SetLogLevel(4);
    kLog.warn("below the new level");
    kLog.in("Other::name").error("failed");

    EXPECT_TRUE(fs::exists(folder / "49.log"));
    EXPECT_FALSE(fs::exists(folder / "50.log"));
    // The 49 logs kept, the new one, other.txt, and folder.log, which as a directory is neither
    // counted nor removed.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), {}), 52);

    const auto own = std::find_if(fs::directory_iterator(folder), {}, [](const auto& entry) {
        return Value(entry.path().filename().string(), MatchesRegex("ZrJournalTest-[0-9]{8}_[0-9]{10}\\.log"));
    });
    ASSERT_NE(own, fs::directory_iterator());
    const std::string stamp = R"(\[[-0-9]{10} [:0-9]{12}\] \[thread [0-9]+\] )";
    // The pattern must match the whole file, so it also shows that the debug and warn lines were
    // dropped.
    EXPECT_THAT(zr::readFile(*own).value(), MatchesRegex(stamp + "\\[======== init_log=========\\]\n" + stamp +
                                                         "\\[ ZrUnit Camera::open index:3,token=\\*\\*\\*\\]\n" +
                                                         stamp + "\\[ ZrUnit Other::name failed\\]\n"));
    EXPECT_TRUE(*GetLogInstance());
}
