/*
 * Tests the system helpers for play-time text, address fields, random text, stored settings,
 * folder listings and the log. Most cases are small tables or call sequences whose order matters,
 * because an earlier call leaves a size, a setting or a file behind for the next one.
 */
#include "base/Files.h"
#include "engine/common/system/CLogUtil.h"
#include "engine/common/system/FileSystem.h"
#include "engine/common/system/HostHelpers.h"
#include "engine/common/system/Random.h"
#include "engine/common/system/WallClock.h"
#include "tests/support/Environment.h"

#include <gmock/gmock.h>

namespace {

using testing::MatchesRegex;

TEST(Helpers, ParseNormalPlayTime) {
    const std::pair<const char*, uint32_t> cases[] = {
        {" 12.5", 12500}, {"1:02:03.25", 3723250}, {"5-9.5", 5000}, {"0.12345-", 123}, {"-20", 0}, {"now-", 0},
        {"", 0}};
    for (const auto& [text, expected] : cases) {
        // Starts at 1 so that an expected 0 must really have been written.
        uint32_t milliseconds = 1;
        ParseNptTime(text, &milliseconds);
        EXPECT_EQ(milliseconds, expected) << text;
    }
}

TEST(Helpers, FindTheFieldBetweenColonAndAtSign) {
    for (const char* text : {"sip:user@host", "user@host:5060", "sip:user"}) {
        char field[5];
        // Four bytes cannot hold user and its terminator, so the first call answers 9 and raises
        // size to 5, with which the second succeeds.
        size_t size = 4;
        EXPECT_EQ(GetFieldAfterColon(text, field, &size), 9);
        EXPECT_EQ(GetFieldAfterColon(text, field, &size), 0);
        EXPECT_STREQ(field, "user");
    }
}

TEST(Helpers, MakeRandomTextAndRememberMachineSettings) {
    char text[7];
    EXPECT_EQ(RandomString(text, 6), text + 6);
    EXPECT_THAT(RandomDigits(text, 6), MatchesRegex("[0-9]{6}"));

    // The first call must not store its fallback, or the second would return 1. The second stores
    // its value, which therefore wins over the fallback 3; being above the signed range, it also
    // shows that the number is kept unsigned.
    EXPECT_EQ(RegGetDword("Engine", "Limit", 1, false), 1u);
    EXPECT_EQ(RegGetDword("Engine", "Limit", 0xF0000000, true), 0xF0000000);
    EXPECT_EQ(RegGetDword("Engine", "Limit", 3, true), 0xF0000000);
}

TEST(Helpers, ListFoldersByKindAndMask) {
    const std::string folder = test::scratchFile("-listed/");
    ASSERT_TRUE(MakeDir(folder.c_str()) && MakeDir((folder + "sub").c_str()));
    zr::writeFile(folder + "a.mp4", "123");
    zr::writeFile(folder + "notes", "");
    const auto list = [&](const std::string& mask, DirFilter filter) {
        std::string names, path;
        DirListing* listing = DirOpen((folder + mask).c_str(), filter);
        // Folders are marked with a slash and files with a semicolon, so one string shows names,
        // kinds and order.
        for (bool isDirectory = false; DirRead(listing, &path, &isDirectory);)
            names += path.substr(folder.size()) + (isDirectory ? "/" : ";");
        DirClose(listing);
        return names;
    };
    EXPECT_EQ(list("", DirFilter::Both), "a.mp4;notes;sub/");
    // The mask *.* also matches a name without a dot, as sub shows.
    EXPECT_EQ(list("*.*", DirFilter::Directories), "sub/");
    EXPECT_EQ(list("*.mp4", DirFilter::Files), "a.mp4;");
    // A missing folder reads as an empty listing, and what DirOpen returned for it can still be
    // passed to DirRead and DirClose.
    EXPECT_EQ(list("missing/", DirFilter::Both), "");
}

TEST(LogUtil, RotatesBeforeALineThatWouldNotFit) {
    for (const auto mode : {CLogUtil::Mode::Immediate, CLogUtil::Mode::Buffered}) {
        const auto folder = test::scratchFile("-logs");
        // A line takes 21 bytes: 12 for the time, a tab, 6 for the text and 2 for the line end.
        // Two make 42 and a third would make 63, over the limit of 50, so it opens a new file.
        CLogUtil log(1000, 50);
        ASSERT_EQ(log.Open(mode, "a.log", folder.c_str()), 0);
        log.Write(0, "not yet enabled");
        log.SetEnabled(true);
        log.SetRotation(true);
        log.Write(1, "above the threshold");
        for (int line = 1; line <= 3; ++line)
            log.Write(0, "line %d", line);
        // Buffered lines reach the file later, at the latest in Close, whereas immediate ones are
        // there at once.
        EXPECT_EQ(zr::readFile(folder / "a.log")->empty(), mode == CLogUtil::Mode::Buffered);
        log.Close();
        const std::string stamp = "[0-9:]{8}\\.[0-9]{3}\t";
        EXPECT_THAT(*zr::readFile(folder / "a.log.old"), MatchesRegex(stamp + "line 1\r\n" + stamp + "line 2\r\n"));
        EXPECT_THAT(*zr::readFile(folder / "a.log"), MatchesRegex(stamp + "line 3\r\n"));
    }
}

} // namespace
