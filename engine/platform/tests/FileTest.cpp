/*
 * Checks streams and path functions against real files and a model kept in a string. `scribble`
 * puts any stream through the same sequence of sizes and seeks and returns the content it must now
 * hold, which the tests compare with what they read back. Other tests cover a full disk, append
 * modes and files too large for 32 bits.
 */
#include "base/Files.h"
#include "engine/platform/PlatFile.h"
#include "engine/platform/PlatString.h"
#include "tests/support/Environment.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>

namespace {

using enum PlatSeekOrigin;

// The generator is static, so successive calls give different bytes, yet its default seed makes a
// run repeatable.
std::string noise(size_t size) {
    static std::minstd_rand random;
    std::string bytes(size, '\0');
    std::ranges::generate(bytes, [] { return static_cast<char>(random()); });
    return bytes;
}

/// Writes pieces from a byte to more than a writer's buffer, with seeks between them, and returns what must be there.
std::string scribble(PlatStream* stream) {
    std::minstd_rand random;
    std::string model;
    size_t position = 0;
    for (int step = 0; step < 150; ++step) {
        // Steps 49, 99 and 149 exceed the writer's buffer of 131072 bytes and so take its direct
        // path.
        const std::string piece = noise(step % 50 == 49 ? 200'000 : 1 + random() % 30'000);
        EXPECT_EQ(PlatFileWrite(stream, piece.data(), piece.size()), piece.size());
        // Overwrites and extends at once: a 5-byte piece at position 8 of 10 bytes replaces two
        // and leaves 13.
        model.replace(position, piece.size(), piece);
        position += piece.size();
        if (step % 40 == 39) {
            const size_t back = random() % model.size();
            EXPECT_EQ(PlatFileSeek64(stream, End, -int64_t(back)), 0);
            position = model.size() - back;
        }
        EXPECT_EQ(PlatFileTell64(stream), int64_t(position));
    }
    EXPECT_EQ(PlatFileGetLength64(stream), int64_t(model.size()));
    return model;
}

TEST(Stream, FilesHoldWhatWasWrittenWhereItWasWritten) {
    for (const auto mode : {PlatOpenMode::Create, PlatOpenMode::CreateBuffered}) {
        const auto path = test::scratchFile(".bin");
        PlatStream* file = PlatFileOpen(path, mode);
        const std::string expected = scribble(file) + "tail";
        // The last seek in `scribble` may have left the position before the end.
        PlatFileSeek(file, End, 0);
        PlatFileWrite(file, "tail", 4);
        EXPECT_TRUE(PlatFileClose(file));
        // Comparing inside EXPECT_TRUE keeps a failure from printing megabytes of binary data.
        EXPECT_TRUE(zr::readFile(path) == expected);
    }
}

TEST(Stream, MemoryGrowsAndIsCopiedOut) {
    const PlatStreamPtr memory(PlatMemStreamOpen(nullptr, 0));
    const std::string expected = scribble(memory.get());
    // The seek stops at the end of the data, so the read that follows finds nothing.
    PlatFileSeek(memory.get(), Current, INT32_MAX);
    char byte = 0;
    EXPECT_EQ(PlatFileReadEx(memory.get(), &byte, 1), -1);

    // Ten bytes short, so the copy ends because the destination is full, not because the source is
    // exhausted.
    std::string copy(expected.size() - 10, '\0');
    const PlatStreamPtr fixed(PlatMemStreamOpen(copy.data(), copy.size()));
    PlatFileSeek(memory.get(), Start, 0);
    EXPECT_EQ(PlatFileCopyData(memory.get(), fixed.get(), SIZE_MAX), copy.size());
    EXPECT_TRUE(expected.starts_with(copy));
}

TEST(Stream, AFullDiskIsReported) {
    const std::string large = noise(200'000);
    // Every write to /dev/full fails for lack of space.
    PlatStream* file = PlatFileOpen("/dev/full", PlatOpenMode::CreateBuffered);
    // The bytes only reach the buffer, so the write succeeds and the error surfaces in the close.
    EXPECT_EQ(PlatFileWrite(file, large.data(), 100), 100u);
    EXPECT_FALSE(PlatFileClose(file));

    file = PlatFileOpen("/dev/full", PlatOpenMode::CreateBuffered);
    // This size bypasses the buffer and fails at once, after which the stream refuses even one
    // byte.
    EXPECT_EQ(PlatFileWriteEx(file, large.data(), large.size()), -1);
    EXPECT_EQ(PlatFileWrite(file, large.data(), 1), 0u);
    EXPECT_FALSE(PlatFileClose(file));
}

TEST(Stream, OnlyTheNarrowOpenKeepsAppending) {
    const auto path = test::scratchFile("-录像.txt");
    const auto writeAtStart = [&](PlatStream* file) {
        // Both forms must start at the end, before any write has moved the position.
        EXPECT_EQ(PlatFileTell(file), PlatFileGetLength(file));
        PlatFileSeek(file, Start, 0);
        PlatFileWrite(file, "X", 1);
        PlatFileClose(file);
        return zr::readFile(path);
    };
    // ReadWrite does not create a missing file.
    EXPECT_EQ(PlatFileOpen(path, PlatOpenMode::ReadWrite), nullptr);
    zr::writeFile(path, "abc");
    EXPECT_EQ(writeAtStart(PlatFileOpen(path, PlatOpenMode::Append)), "abcX");
    // Here the seek counts, so the X replaces the first letter of the "abcX" left by the line
    // before.
    EXPECT_EQ(writeAtStart(PlatFileOpenW(PlatWiden(path.string()).c_str(), PlatOpenMode::Append)), "XbcX");
}

TEST(Paths, CopyAndMoveTakeTheDestinationFirstAndSpareExistingFiles) {
    const auto folder = test::scratchFolder();
    zr::writeFile(folder / "a.dat", "12345");
    EXPECT_TRUE(PlatFileCopy(folder / "b", folder / "a.dat", true));
    EXPECT_FALSE(PlatFileCopy(folder / "b", folder / "a.dat", true));
    EXPECT_FALSE(PlatFileMove(folder / "b", folder / "a.dat"));
    EXPECT_TRUE(PlatFileMove(folder / "c", folder / "b"));
    EXPECT_TRUE(PlatFileRename(folder / "c", folder / "d"));
    EXPECT_EQ(zr::readFile(folder / "d"), "12345");
    // The file went from b to c to d, and a folder does not count as an existing file.
    EXPECT_FALSE(PlatFileExists(folder / "b") || PlatFileExists(folder / "c") || PlatFileExists(folder));

    constexpr uint64_t kFiveGigabytes = 5ull << 30;
    // Growing a file this way leaves a hole on file systems that support it, so five gigabytes
    // need not be written.
    std::filesystem::resize_file(folder / "a.dat", kFiveGigabytes);
    EXPECT_EQ(PlatFileGetSize64((folder / "*.dat").c_str()), int64_t(kFiveGigabytes));
    // 5 GiB modulo 4 GiB leaves 1 GiB.
    EXPECT_EQ(PlatFileGetSize((folder / "a.dat").c_str()), 1u << 30);
}

} // namespace
