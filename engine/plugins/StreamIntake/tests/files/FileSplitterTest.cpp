// Local and HTTP media files through the splitter, as the player reads them.
#include "FileServer.h"
#include "Mp4Judge.h"
#include "base/Files.h"
#include "engine/plugins/StreamIntake/source/IBaseSource.h"
#include "engine/plugins/StreamIntake/source/file/CNormalSource.h"
#include "engine/plugins/StreamIntake/tests/support/Playback.h"
#include "tests/support/Environment.h"
#include "tests/support/Media.h"
#include "tests/support/Wait.h"

#include <gmock/gmock.h>

namespace intake::testing {
namespace {

namespace fs = std::filesystem;

enum class Road { File, Http };

struct Reading {
    Mp4Clip clip;
    Road road;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Reading;
// otherwise a failure would print the parameter as raw bytes.
void PrintTo(const Reading& reading, std::ostream* out) {
    *out << reading.clip.name << (reading.road == Road::File ? " from a file" : " over HTTP");
}

// The plain TEST(FileReading, ...) cases below share only the name, not this fixture. Both kinds
// generate a class from suite and test name, so a test name may not be used in both.
class FileReading : public ::testing::TestWithParam<Reading> {
protected:
    std::string urlOf(const fs::path& file) {
        return GetParam().road == Road::File ? file.string() : m_server.url(file);
    }

    FileServer m_server;
};

void expectPlaysAlike(Playback& playback, const fs::path& file, QM2FourCC codec) {
    ASSERT_TRUE(playback.readToEnd());
    // The judge lists the streams in file order, pictures at 0 and sound at 1. A file without
    // sound would make at(1) throw.
    const ProbedStreams judge = probePackets(file);
    expectAgree(playback.video, judge.at(0), "video");
    expectAgree(playback.audio, judge.at(1), "audio", false);
    // The packets are also decoded, with the codec data that the splitter gives out, and the
    // hashes are compared as whole lists. A picture lost, added or out of order fails even where
    // the packet times agree.
    EXPECT_EQ(decodedHashes(playback.video, codec, playback.get(QM2_CFG_COMMON_VIDEOSPECDATA).info),
              test::ffmpegFrameHashes(file));
}

TEST_P(FileReading, PlaysEveryPacketAsFfprobeListsIt) {
    const fs::path file = makeMp4(GetParam().clip);
    Playback playback;
    ASSERT_EQ(playback.open(urlOf(file)), QM2_OK);
    expectPlaysAlike(playback, file, GetParam().clip.codec);
}

constexpr std::uint32_t kSeekTargetMs = 2300;

/// The pictures as ffprobe lists them from the last key frame at or before `kSeekTargetMs` on.
std::vector<ProbedPacket> fromTheKeyFrameBeforeTheTarget(const std::vector<ProbedPacket>& video) {
    // The last match wins. With key frames at 0, 1000, 2000 and 3000 ms and a target of 2300, the
    // list starts at 2000. Without a match it stays 0 and the whole list is expected.
    std::size_t key = 0;
    for (std::size_t i = 0; i < video.size(); ++i) {
        if (video[i].key && video[i].ms <= kSeekTargetMs)
            key = i;
    }
    return {video.begin() + static_cast<std::ptrdiff_t>(key), video.end()};
}

/// Seeks to `kSeekTargetMs`, then reads on to the end: the pictures from the key frame before, the sound with them.
void expectSeeksToTheKeyFrameBefore(Playback& playback, const std::vector<ProbedPacket>& video,
                                    const std::function<void()>& afterTheSeek = {}) {
    // The call takes the position by reference, hence the variable. What the splitter leaves in it
    // is not checked; the pictures read afterwards tell where it landed.
    std::uint32_t position = kSeekTargetMs;
    ASSERT_TRUE(isAccepted(playback.splitter.SeekVideoFrame(true, position)));
    // Runs between the seek and the first read, the only point at which a held body may be
    // released: earlier the seek would no longer outrun the data, later the read would wait for it
    // in vain.
    if (afterTheSeek)
        afterTheSeek();
    // Drops what was read before the seek; otherwise those pictures would stand in front of the
    // ones compared below.
    playback.forget();
    ASSERT_TRUE(playback.readToEnd());
    ASSERT_FALSE(playback.video.empty());
    const std::vector<ProbedPacket> expected = fromTheKeyFrameBeforeTheTarget(video);
    EXPECT_NEAR(playback.video.front().startMs, expected.front().ms, 1.0);
    expectAgree(playback.video, expected, "video");
    ASSERT_FALSE(playback.audio.empty());
    // The sound may begin a little before the picture, but not by a whole fragment: with pictures
    // from 2000 ms on, it must start at 1899 ms or later.
    EXPECT_GE(playback.audio.front().startMs + 1, playback.video.front().startMs - 100);
}

TEST_P(FileReading, SeeksToTheKeyFrameBeforeAndPlaysOnAlike) {
    const fs::path file = makeMp4(GetParam().clip);
    const ProbedStreams judge = probePackets(file);
    Playback playback;
    ASSERT_EQ(playback.open(urlOf(file)), QM2_OK);
    // The seek is to meet a playback under way, not one that has only just opened.
    ASSERT_TRUE(playback.readPictures(3));
    expectSeeksToTheKeyFrameBefore(playback, judge.at(0));
}

/// Where the top-level boxes of `type` begin in an MP4 file.
std::vector<std::size_t> boxOffsets(const std::string& bytes, std::string_view type) {
    // Box fields are big-endian, so each byte shifts the earlier ones up. at() throws when a field
    // runs past the end of a truncated file.
    const auto u32 = [&](std::size_t at) {
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < 4; ++i)
            value = value << 8 | static_cast<std::uint8_t>(bytes.at(at + i));
        return value;
    };
    std::vector<std::size_t> offsets;
    for (std::size_t at = 0; at + 8 <= bytes.size();) {
        // A size field of 1 says that the real size follows the type as 64 bits, in bytes 8 to 15
        // of the box. Otherwise the 32 bits are the size, header included: 24 at offset 0 puts the
        // next box at 24.
        const std::uint64_t size = u32(at) != 1 ? u32(at) : std::uint64_t{u32(at + 8)} << 32 | u32(at + 12);
        if (bytes.compare(at + 4, 4, type) == 0)
            offsets.push_back(at);
        // A size of 0 means that the box runs to the end of the file, and adding it would loop
        // forever. The offset is noted before this check, so such a last box still counts.
        if (size < 8)
            break;
        at += static_cast<std::size_t>(size);
    }
    return offsets;
}

/// A fragmented clip, where its fragments begin and how many key frames lie at or before `kSeekTargetMs`.
struct FragmentedClip {
    // Each initialiser uses members set before it, and members are set in the order of their
    // declaration. Moving judge or file below the others would read them too early.
    explicit FragmentedClip(const Mp4Clip& clip)
        : file(makeMp4(clip)), judge(probePackets(file)), fragments(boxOffsets(zr::readFile(file).value(), "moof")),
          keysBefore(static_cast<std::size_t>(std::ranges::count_if(
              judge.at(0), [](const ProbedPacket& packet) { return packet.key && packet.ms <= kSeekTargetMs; }))) {}

    fs::path file;
    ProbedStreams judge;
    std::vector<std::size_t> fragments;
    std::size_t keysBefore;
};

/// Serves the clip with its bytes from `held` on held back, reads three pictures, seeks, lets the rest come and reads
/// on. The reader opens the file once its first block is in, which is made smaller than the first fragment.
void expectSeeksWhileHeldFrom(const FragmentedClip& clip, std::size_t held) {
    SCOPED_TRACE("held from byte " + std::to_string(held));
    // Declared before the playback so that it outlives it; the playback may still be reading from
    // the server when it closes.
    FileServer server;
    const std::string url = server.url(clip.file, "clip.mp4");
    // Must come before the open, since the server looks for a hold only when the request arrives.
    server.hold("clip.mp4", held);
    Playback playback;
    playback.set(QM2_CFG_SPLITER_BLOCKSIZE, 4096);
    ASSERT_EQ(playback.open(url), QM2_OK);
    ASSERT_TRUE(playback.readPictures(3));
    expectSeeksToTheKeyFrameBefore(playback, clip.judge.at(0), [&] { server.release("clip.mp4"); });
}

TEST(FileReading, SeeksOverHttpIntoAFragmentThatIsStillOnItsWay) {
    // Each fragment begins at a key frame. The one that holds the position has not come when the seek does, so the
    // file's index does not reach it yet; it comes only after the seek.
    for (const Mp4Clip& clip : mp4Clips()) {
        if (!clip.fragmented)
            continue;
        SCOPED_TRACE(clip.name);
        const FragmentedClip fragmented(clip);
        ASSERT_GE(fragmented.keysBefore, 2u) << "a fragment before the one with the position plays first";
        // One fragment for each key frame, so an index among the key frames is also an index among
        // the fragments. The offset taken below relies on it.
        ASSERT_EQ(fragmented.fragments.size(), std::ranges::count_if(fragmented.judge.at(0), &ProbedPacket::key));
        // The last key frame at or before the target has the index keysBefore - 1. With keys at 0,
        // 1000 and 2000 ms that is fragment 2, and the two before it arrive at once.
        expectSeeksWhileHeldFrom(fragmented, fragmented.fragments.at(fragmented.keysBefore - 1));
    }
}

TEST(FileReading, SeeksOverHttpWhereTheSoundOfThePositionBeginsInAFragmentBeforeIt) {
    // Held from the fragment before the one with the position: the sound just before that picture begins there. The
    // seek needs both fragments, and the reader must take them as they come rather than send the input back and forth
    // between them. In this clip the sound keeps pace with the pictures, so that its first fragment plays alone.
    const auto clip = std::ranges::find(mp4Clips(), "Fragmented", &Mp4Clip::name);
    ASSERT_NE(clip, mp4Clips().end());
    const FragmentedClip fragmented(*clip);
    ASSERT_GE(fragmented.keysBefore, 3u) << "a fragment before the two held ones plays first";
    // One fragment earlier than in the test above: with three key frames before the target,
    // fragments 1 and 2 are held and fragment 0 alone must supply the three pictures read before
    // the seek.
    expectSeeksWhileHeldFrom(fragmented, fragmented.fragments.at(fragmented.keysBefore - 2));
}

std::vector<Reading> readings() {
    std::vector<Reading> all;
    for (const Mp4Clip& clip : mp4Clips()) {
        for (const Road road : {Road::File, Road::Http})
            all.push_back({clip, road});
    }
    return all;
}

// GoogleTest accepts only letters, digits and underscores here and needs each name once, so the
// clip names have to keep to both.
INSTANTIATE_TEST_SUITE_P(Files, FileReading, ::testing::ValuesIn(readings()), [](const auto& info) {
    return info.param.clip.name + (info.param.road == Road::File ? "FromFile" : "OverHttp");
});

TEST(FileReading, PlaysOurOwnRecordingsFromAFileAndOverHttp) {
    FileServer server;
    for (const std::string& url : {ourRecording().string(), server.url(ourRecording())}) {
        SCOPED_TRACE(url);
        Playback playback;
        ASSERT_EQ(playback.open(url), QM2_OK);
        expectPlaysAlike(playback, ourRecording(), fourcc::kH264);
        // Taken from the container once the media opened; an MP4 file keeps neither value.
        const QM2AudioStreamParam played = playback.get(QM2_CFG_SPLITER_AUDIO_STREAM_PARAM);
        EXPECT_EQ(played.spare, UINT32_MAX);
        EXPECT_EQ(played.headerType, UINT32_MAX);
    }
}

TEST(FileReading, NamesItsInputForTheStatisticsOnlyWhenTheyAreCollected) {
    FileServer server;
    // Over HTTP the answer is 4 with collection on and 0 with it off. The setting is made before
    // the open, while no source exists yet.
    for (const auto& [collected, ioType] : {std::pair{false, 0U}, {true, 4U}}) {
        Playback playback;
        playback.set(QM2_CFG_COMMON_DATA_COLLECTION, collected);
        ASSERT_EQ(playback.open(server.url(ourRecording())), QM2_OK);
        EXPECT_EQ(playback.get(QM2_CFG_COMMON_DATA_COLLECT_IO_TYPE), ioType) << collected;
    }
}

/// Segments over HTTP, each tried once, with a next one as long as URLs are left.
class Segments final : public IBaseSource {
public:
    explicit Segments(std::vector<std::string> urls) : IBaseSource(st_HttpUrl), m_urls(std::move(urls)) {}
    // Closed here rather than in the base destructor, where the overrides and the list of URLs
    // would already be gone. The test closes too, so a second Close has to do no harm.
    ~Segments() override { Close(); }

    /// The option word that the parser was given, once it has opened.
    std::atomic<std::int64_t> parserOption = -1;

private:
    // The address given to Open is not what gets fetched; the first command takes it from the list
    // instead. The list must not be empty, since at() would throw.
    QM2Result doOpen(const std::string& url) override {
        const QM2Result result = IBaseSource::doOpen(url);
        startNext();
        return result;
    }
    bool IsHasNextMedia() override { return m_next < m_urls.size(); }
    // Ignores the command and takes the next address in the list. With two segments, the open uses
    // index 0 and this call index 1; after that it answers QM2_OK without starting anything.
    QM2Result OpenNext(const _tagCommandParam&) override {
        if (IsHasNextMedia())
            startNext();
        return QM2_OK;
    }
    void parserOpened() override { parserOption = m_parser->option(); }
    // A single attempt makes a refused segment fail at once, so that the count of failed segments
    // goes up by one and the next can start.
    void startNext() { _pushcommand({.id = SourceCommand::Start, .url = m_urls.at(m_next++), .openAttempts = 1}); }

    const std::vector<std::string> m_urls;
    std::size_t m_next = 0;
};

TEST(IBaseSource, CollectsWhatTheHttpInputTellsAndCountsTheSegmentsThatTheServerRefused) {
    FileServer server;
    const fs::path file = makeMp4(mp4Clips().front());
    const std::string url = server.url(file);
    // Keeps the address up to its last slash and changes only the name, so the same server is
    // asked and answers 404.
    const std::string missing = url.substr(0, url.rfind('/') + 1) + "missing.mp4";
    for (const bool dumpConvert : {false, true}) {
        SCOPED_TRACE(dumpConvert ? "converting" : "playing");
        Segments source({missing, url});
        source.SetGlobalConfig({.dumpConvert = dumpConvert, .receiveTimeoutMs = 45000});
        // Taken before the open as the base for the differences below.
        const std::uint32_t before = PlatGetTickCount();
        ASSERT_TRUE(isAccepted(source.Open(url)));
        std::vector<Frame> pictures;
        std::optional<std::uint32_t> firstPictureTick;
        ASSERT_TRUE(readPicturesToEnd(source, pictures, [&](const std::vector<Frame>& read) {
            if (read.size() == 1)
                firstPictureTick = PlatGetTickCount();
        }));
        expectAgree(pictures, probePackets(file).at(0), "the segment that came");
        // Read while the input is still open, to be compared with the value kept in the last
        // transfer after Close.
        const std::uint32_t bitrate = configValue(source, QM2_CFG_SPLITER_TRANS_BITRATE);
        EXPECT_EQ(source.parserOption, dumpConvert ? 1 : 0);
        const auto early = source.collectedStatistics();
        EXPECT_EQ(early.failedSegments, 1u);
        ASSERT_TRUE(early.firstByteTick && firstPictureTick);
        // Unsigned differences from a common base stay right when the tick counter wraps: from
        // 0xFFFFFFF0 to 0x10 is 32, whereas comparing the bare ticks would turn the order round.
        EXPECT_LE(*early.firstByteTick - before, *firstPictureTick - before);
        EXPECT_FALSE(early.lastTransfer) << "taken when the input is let go of";

        source.Close();
        const auto collected = source.collectedStatistics();
        ASSERT_TRUE(collected.lastTransfer);
        // The whole file and nothing more: the refused segment adds no bytes to the count.
        EXPECT_EQ(collected.downloadedBytes, fs::file_size(file));
        EXPECT_EQ(collected.lastTransfer->downloadedBytes, fs::file_size(file));
        EXPECT_EQ(collected.lastTransfer->bitrate, bitrate);
        EXPECT_GT(bitrate, 0u);
        EXPECT_EQ(collected.lastTransfer->silenceEndMs, 10000u);
        EXPECT_EQ(collected.lastTransfer->receiveTimeoutMs, 45000u);
    }
}

TEST(FileReading, ASeventeenTrackFilePlaysItsFirstPictureTrack) {
    const fs::path file = seventeenTracks();
    Playback playback;
    ASSERT_EQ(playback.open(file.string()), QM2_OK);
    ASSERT_TRUE(playback.readToEnd());
    EXPECT_EQ(playback.video.size(), 10u);
}

TEST(FileReading, PassesOverAnId3TagOrALargeSkipBoxInFrontOfTheFileAndTellsNoError) {
    const fs::path clip = makeMp4(mp4Clips().front());
    std::string tag = "ID3";
    // The tag's size has 7 bits in each of its last four bytes: 7 * 128 + 0x68, which is 104,
    // makes 1000. Written as a list of characters because a string literal would end at its first
    // zero.
    tag += std::string{'\x04', '\0', '\0', '\0', '\0', '\x07', '\x68'}; // 1000 bytes behind the header
    tag += std::string(1000, '\0');
    // Larger than the bytes that the format is first chosen by.
    constexpr std::uint32_t kSkipSize = 200000;
    // The size goes in big-endian, byte by byte: 200000 is 0x00030D40, so the bytes are 00 03 0D
    // 40.
    std::string skip = {static_cast<char>(kSkipSize >> 24), static_cast<char>(kSkipSize >> 16 & 0xFF),
                        static_cast<char>(kSkipSize >> 8 & 0xFF), static_cast<char>(kSkipSize & 0xFF)};
    // The box size counts its own 8 bytes of header, which leaves 199992 for the filling. One byte
    // off and the file's first real box would be missed.
    skip += "skip" + std::string(kSkipSize - 8, '\0');
    FileServer server;
    for (const std::string& head : {tag, skip}) {
        const fs::path file = test::scratchFile(".mp4");
        zr::writeFile(file, head + zr::readFile(clip).value());
        for (const std::string& url : {file.string(), server.url(file)}) {
            SCOPED_TRACE(url);
            Playback playback;
            ASSERT_EQ(playback.open(url), QM2_OK);
            ASSERT_TRUE(playback.readToEnd());
            // Judged by the bare clip, so the data in front must shift neither times nor packets.
            expectAgree(playback.video, probePackets(clip).at(0), "video");
            // The player stops with this code when it is not 0.
            EXPECT_EQ(playback.get(QM2_CFG_SPLITER_STATUS_CODE), QM2_OK);
        }
    }
}

TEST(FileReading, RepeatsTheKeyFrameOfALongStillPictureEveryTwoSeconds) {
    // One picture every 7 seconds, each of them a key frame, without B-frames: the file holds just
    // two, at 0 and 7000 ms.
    const fs::path file = test::ffmpegMake({"-f", "lavfi", "-i", "testsrc2=rate=1/7:size=64x48", "-frames:v", "2",
                                            "-c:v", "libx264", "-preset", "ultrafast", "-g", "1", "-bf", "0"},
                                           ".mp4");
    Playback playback;
    ASSERT_EQ(playback.open(file.string()), QM2_OK);
    ASSERT_TRUE(playback.readToEnd());
    // The repeats count from the picture they repeat: 0 gives 2000, 4000 and 6000, then the real
    // picture at 7000 starts anew with 9000, 11000 and 13000. The last one is repeated too, until
    // its 7 seconds are over at 14000.
    EXPECT_THAT(timesOf(playback.video), ::testing::ElementsAre(0, 2000, 4000, 6000, 7000, 9000, 11000, 13000));
    EXPECT_TRUE(playback.video.at(1).data == playback.video.at(0).data) << "the same picture again";
}

TEST(FileReading, TellsTheKeyFramesOfThePictureTrackWhereTheFileIndexesThem) {
    const test::Command pictures{"-f",      "lavfi",     "-i",   "testsrc2=rate=25:size=64x48",
                                 "-t",      "3",         "-c:v", "libx264",
                                 "-preset", "ultrafast", "-g",   "20"};
    const fs::path indexed = test::ffmpegMake(pictures, ".mp4");
    Playback playback;
    ASSERT_EQ(playback.open(indexed.string()), QM2_OK);
    QM2KeyFrameTable table;
    ASSERT_EQ(playback.splitter.GetConfig({QM2_CFG_SPLITER_KEY_FRAME_TABLE, table}), QM2_OK);
    const std::vector<ProbedPacket> judge = probePackets(indexed).at(0);
    std::vector<std::uint32_t> keys;
    // Samples are numbered from 0 in the order in which ffprobe lists the packets, and the table
    // has to use the same numbers.
    for (std::uint32_t i = 0; i < judge.size(); ++i) {
        if (judge[i].key)
            keys.push_back(i);
    }
    EXPECT_THAT(table.keySamples, ::testing::ElementsAreArray(keys));
    // A key frame every 20 pictures at 25 a second: 20 * 40 ms is 800 ms.
    EXPECT_THAT(table.keyTimesMs, ::testing::ElementsAre(0, 800, 1600, 2400));
    EXPECT_EQ(table.sampleCount, judge.size());

    // A fragmented file keeps no such index.
    using test::operator+;
    // With these flags the index at the head of the file lists no samples; each fragment brings
    // its own.
    const fs::path fragmented =
        test::ffmpegMake(pictures + test::Command{"-movflags", "+frag_keyframe+empty_moov"}, ".mp4");
    Playback other;
    ASSERT_EQ(other.open(fragmented.string()), QM2_OK);
    // The table may still hold the first file's values, so only the result tells that there is no
    // answer.
    EXPECT_EQ(other.splitter.GetConfig({QM2_CFG_SPLITER_KEY_FRAME_TABLE, table}), QM2_ERR_UNKOWN);
}

TEST(FileReading, WithoutASourceAnswersZeroAndAfterAFailedOpenOpensAgain) {
    FileServer server;
    Playback playback;
    const auto unanswered = [&] {
        // Starts at a value other than 0, which shows that the call really writes the answer.
        std::uint32_t bitrate = 7;
        EXPECT_EQ(playback.splitter.GetConfig({QM2_CFG_SPLITER_TRANS_BITRATE, bitrate}), QM2_OK);
        return bitrate;
    };
    EXPECT_EQ(unanswered(), 0u);
    // The added letter asks for a name that is not served, so the server answers 404.
    EXPECT_EQ(playback.open(server.serve("gone.mp4", "") + "x"), QM2_ERR_HTTP_NETWORK);
    EXPECT_EQ(playback.get(QM2_CFG_SPLITER_STATUS_CODE), 404u);
    EXPECT_EQ(unanswered(), 0u);

    const fs::path clip = makeMp4(mp4Clips().front());
    // The same splitter is used again, which shows that a failed open leaves nothing behind that
    // would refuse the next.
    ASSERT_EQ(playback.open(server.url(clip)), QM2_OK);
    ASSERT_TRUE(playback.readToEnd());
    expectAgree(playback.video, probePackets(clip).at(0), "video");
}

TEST(FileReading, AFileThatIsNoMediaFailsToOpen) {
    const fs::path file = test::scratchFile(".mp4");
    zr::writeFile(file, std::string(200'000, 'x'));
    Playback playback;
    EXPECT_NE(playback.open(file.string()), QM2_OK);
}

TEST(CNormalSource, KeepsTheKeyOfCardDataApartFromThePath) {
    for (const auto& [url, path, key] :
         {std::tuple{"sdcarddatatool:///card/a.sdv;key=0123abcd", "/card/a.sdv", "0123abcd"},
          std::tuple{"rawdatatool:///tmp/b.raw", "/tmp/b.raw", ""}, std::tuple{"/tmp/c.mp4", "/tmp/c.mp4", ""}}) {
        SCOPED_TRACE(url);
        CNormalSource source(st_LocalFilePath);
        source.SetGlobalConfig({});
        // The test creates none of these files. Open is still to accept them, as path and key are
        // taken from the address before any reading matters.
        EXPECT_TRUE(isAccepted(source.Open(url)));
        EXPECT_EQ(source.mediaUrl(), path);
        EXPECT_EQ(source.key(), key);
        source.Close();
    }
}

TEST(CNormalSource, PlaysItsMediaAgainFromTheStartWhenToldToGoOnWithTheNext) {
    const fs::path file = test::ffmpegMake({"-f", "lavfi", "-i", "testsrc2=rate=25:size=64x48", "-t", "10", "-c:v",
                                            "libx264", "-preset", "ultrafast", "-g", "25", "-bf", "0"},
                                           ".mp4");
    CNormalSource source(st_LocalFilePath);
    source.SetGlobalConfig({});
    // Far less than the file, so that its end is not buffered yet when the reader asks for the next media.
    source.SetConfig({QM2_CFG_SPLITER_MAX_BUFFERTIME, 2000U});
    ASSERT_TRUE(isAccepted(source.Open(file.string())));
    std::vector<Frame> pictures;
    ASSERT_TRUE(readPicturesToEnd(source, pictures, [&](const std::vector<Frame>& read) {
        if (read.size() == 10)
            source.requestOpenNext("next.mp4");
    }));
    source.Close();
    // Without B-frames the times only rise within one run, so the first fall is the restart. The
    // iterator stands on the last picture of the first run, which is why index 9 means ten
    // pictures and the second run begins one further on.
    const auto restart = std::ranges::adjacent_find(pictures, std::greater{}, &Frame::startMs);
    ASSERT_NE(restart, pictures.end()) << "the times begin again";
    EXPECT_GE(restart - pictures.begin(), 9) << "the pictures buffered play on";
    const std::vector<Frame> again(restart + 1, pictures.end());
    expectAgree(again, probePackets(file).at(0), "the media played again");

    // Without the next media's name it fails.
    CNormalSource nameless(st_LocalFilePath);
    nameless.SetGlobalConfig({});
    ASSERT_TRUE(isAccepted(nameless.Open(file.string())));
    nameless.requestOpenNext("");
    // The request itself reports nothing; the failure shows in the status only later, hence the
    // wait.
    EXPECT_TRUE(test::waitUntil([&] {
        QM2SourceStatus status{};
        std::uint32_t percent = 0;
        return nameless.QueryStatus(status, percent) != QM2_OK;
    }));
    nameless.Close();
}

TEST(CNormalSource, StopsReadingAtTwiceItsMaximumBufferWhenItCannotReachItsPlayLevel) {
    const fs::path file =
        test::ffmpegMake({"-f", "lavfi", "-i", "testsrc2=rate=5:size=64x48", "-f", "lavfi", "-i", "sine", "-t", "60",
                          "-c:v", "libx264", "-preset", "ultrafast", "-g", "5", "-c:a", "aac"},
                         ".mp4");
    CNormalSource source(st_LocalFilePath);
    source.SetGlobalConfig({});
    source.SetConfig({QM2_CFG_MEDIAFILE_PLAYINGTIME, 30000U}); // More than the maximum lets either track hold.
    source.SetConfig({QM2_CFG_SPLITER_MAX_BUFFERTIME, 3000U});
    ASSERT_TRUE(isAccepted(source.Open(file.string())));
    // The level wanted, 30000 ms, lies above the 3000 ms that may be buffered. Playing must be
    // reported all the same, or the player would wait for a level that is never reached.
    ASSERT_TRUE(test::waitUntil([&] {
        QM2SourceStatus status{};
        std::uint32_t percent = 0;
        return source.QueryStatus(status, percent) == QM2_OK && status == QM2_SOURCESTATUS_PLAYING;
    }));
    EXPECT_LT(configValue(source, QM2_CFG_SPLITER_BUFFERED_SPAN), 4000U);
    source.Close();
}

TEST(CNormalSource, StopsReadingAtItsMaximumBufferOnceTheSoundHasEndedBeforeThePictures) {
    const fs::path file =
        test::ffmpegMake({"-f", "lavfi", "-i", "testsrc2=rate=25:size=64x48:duration=30", "-f", "lavfi", "-i",
                          "sine=duration=1", "-c:v", "libx264", "-preset", "ultrafast", "-g", "25", "-c:a", "aac"},
                         ".mp4");
    CNormalSource source(st_LocalFilePath);
    source.SetGlobalConfig({});
    // With a driver set, the test moves the source on itself through RunStep, so each step is
    // followed by its own reads.
    source.setDriver([] {});
    source.SetConfig({QM2_CFG_SPLITER_READ_IMMEDIATELY, true});
    source.SetConfig({QM2_CFG_SPLITER_MAX_BUFFERTIME, 3000U});
    ASSERT_TRUE(isAccepted(source.Open(file.string())));
    // The player takes each sound as it comes and holds the pictures back, so that the sound's array stays empty.
    Bytes room(1 << 20);
    ASSERT_TRUE(test::waitUntil([&] {
        const IBaseSource::Step step = source.RunStep();
        QM2FrameInfo frame;
        while (source.ReadAudioFrame(room, frame) == QM2_OK) {
        }
        // Both conditions are needed: an idle step alone may come before the buffer has filled,
        // and a full buffer alone does not show that reading has stopped.
        return step == IBaseSource::Step::Idle && configValue(source, QM2_CFG_SPLITER_BUFFERED_SPAN) >= 3000;
    }));
    const std::uint32_t buffered = configValue(source, QM2_CFG_SPLITER_BUFFERED_SPAN);
    EXPECT_LT(buffered, 4000U) << "the pictures were read on for a sound that had ended";
    source.Close();
}

TEST(CNormalSource, TellsItsStartItsSeekAndItsFailureInItsLog) {
    const fs::path file = test::ffmpegMake({"-f", "lavfi", "-i", "testsrc2=rate=25:size=64x48", "-t", "10", "-c:v",
                                            "libx264", "-preset", "ultrafast", "-g", "25", "-bf", "0"},
                                           ".mp4");
    const auto open = [](CNormalSource& source, const std::string& url) {
        source.SetGlobalConfig({});
        source.SetConfig({QM2_CFG_SPLITER_LOG_OUTPUT_LEVEL, 1});
        // Far less than the file, so that the seek cannot be served from the buffer.
        source.SetConfig({QM2_CFG_SPLITER_MAX_BUFFERTIME, 2000U});
        source.SetConfig({QM2_CFG_SPLITER_READ_IMMEDIATELY, true});
        return source.Open(url);
    };
    ::testing::internal::CaptureStderr();
    CNormalSource played(st_LocalFilePath);
    ASSERT_TRUE(isAccepted(open(played, file.string())));
    Bytes room(1 << 20);
    QM2FrameInfo frame;
    // The seek has to meet an open medium, so a first picture is awaited before it.
    ASSERT_TRUE(test::waitUntil([&] { return played.ReadVideoFrame(room, frame) == QM2_OK; }));
    std::uint32_t position = 8000;
    played.SeekVideoFrame(position);
    // Reads and drops pictures until one from near the target comes. Key frames lie one second
    // apart, so a seek to 8000 ms may not begin before 7000.
    ASSERT_TRUE(
        test::waitUntil([&] { return played.ReadVideoFrame(room, frame) == QM2_OK && frame.dwTimeStart >= 7000; }));
    played.Close();

    CNormalSource missing(st_LocalFilePath);
    ASSERT_TRUE(isAccepted(open(missing, (file.parent_path() / "none.mp4").string())));
    ASSERT_TRUE(test::waitUntil([&] {
        QM2SourceStatus status{};
        std::uint32_t percent = 0;
        return missing.QueryStatus(status, percent) != QM2_OK;
    }));
    missing.Close();
    // Taken after both sources are closed, so that the lines of their last steps are included.
    const std::string log = ::testing::internal::GetCapturedStderr();

    // Each line is searched for by itself, so their order is not checked. Those that go on with an
    // address or an error code stop short of it.
    for (const char* line : {
             "IBaseSource::_parserprobe, In,url:",
             "IBaseSource::_createio, pIO->IoOpen, In, try 1 time",
             "IBaseSource::_start, Out, 0x00000000",
             "IBaseSource::Run, _dwStatus >= ss_Started && _dwStatus <= ss_Open",
             "IBaseSource::SeekVideoFrame, In, dwVTrackID:0, timepos:8000",
             "IBaseSource::_seek, In,seekpos(time):8000",
             "IBaseSource::_clearmediaarr, In",
             "IBaseSource::Run, _parserprobe, _dwStatus == ss_Err, 0x",
             "run ,after  parserprobe,_dwStatus = ss_Err",
             "IBaseSource::QueryStatus, Out, _dwStatus == ss_Err, _lLastErr = ",
         })
        EXPECT_NE(log.find(line), std::string::npos) << line;
}

/// A local file whose sound and pictures last as long as given, opened as a player opens it, with a buffer of 3 s.
fs::path clipOf(const char* soundDuration, const char* picturesDuration, CNormalSource& source) {
    const fs::path file =
        test::ffmpegMake({"-f", "lavfi", "-i", std::string("testsrc2=rate=25:size=64x48:duration=") + picturesDuration,
                          "-f", "lavfi", "-i", std::string("sine=duration=") + soundDuration, "-c:v", "libx264",
                          "-preset", "ultrafast", "-g", "25", "-c:a", "aac"},
                         ".mp4");
    source.SetGlobalConfig({});
    source.setDriver([] {});
    source.SetConfig({QM2_CFG_SPLITER_MAX_BUFFERTIME, 3000U});
    // An EXPECT, because an ASSERT returns without a value and cannot stand in a function that
    // returns the file.
    EXPECT_TRUE(isAccepted(source.Open(file.string())));
    return file;
}

QM2SourceStatus statusOf(IBaseSource& source) {
    QM2SourceStatus status{};
    std::uint32_t percent = 0;
    EXPECT_EQ(source.QueryStatus(status, percent), QM2_OK);
    return status;
}

TEST(CNormalSource, EndsASoundThatEndsBeforeThePicturesAndPlaysThePicturesOn) {
    CNormalSource source(st_LocalFilePath);
    clipOf("1", "30", source);
    // The player takes each sound as it comes and holds the pictures back, so that the sound's array stays empty.
    Bytes room(1 << 20);
    QM2FrameInfo frame;
    QM2Result sound = QM2_OK;
    ASSERT_TRUE(test::waitUntil([&] {
        source.RunStep();
        // Keeps the last answer in sound, so the wait ends only on the end of data and not on a
        // pause for more.
        while ((sound = source.ReadAudioFrame(room, frame)) == QM2_OK) {
        }
        return sound == QM2_ERR_SPLITER_DATAEND;
    })) << "the sound answered "
        << sound << " after its end, as if more were to come";
    source.RunStep();
    EXPECT_EQ(statusOf(source), QM2_SOURCESTATUS_PLAYING) << "told as buffering for a sound that has ended";
    EXPECT_EQ(source.ReadVideoFrame(room, frame), QM2_OK);
    source.Close();
}

TEST(CNormalSource, PlaysTheSoundOnWhenThePicturesEndFirst) {
    CNormalSource source(st_LocalFilePath);
    clipOf("30", "1", source);
    Bytes room(1 << 20);
    QM2FrameInfo frame;
    // As the player does, the sound is taken as far as the pictures have come.
    std::size_t pictures = 0;
    std::uint32_t shownMs = 0;
    ASSERT_TRUE(test::waitUntil([&] {
        source.RunStep();
        // Takes every picture ready and remembers the time of the last, which then limits the
        // sound. At 25 a second the last of the 25 is at 960 ms, so most of the 30 seconds of
        // sound stay unread.
        for (; source.ReadVideoFrame(room, frame) == QM2_OK; ++pictures)
            shownMs = frame.dwTimeStart;
        while (source.ReadAudioFrame(room, frame) == QM2_OK && frame.dwTimeStart < shownMs) {
        }
        return pictures == 25;
    }));
    source.RunStep();
    EXPECT_EQ(statusOf(source), QM2_SOURCESTATUS_PLAYING) << "told as buffering for pictures that have ended";
    // The pictures have run out, yet the sound behind them must still be handed over.
    EXPECT_EQ(source.ReadAudioFrame(room, frame), QM2_OK);
    source.Close();
}

} // namespace
} // namespace intake::testing
