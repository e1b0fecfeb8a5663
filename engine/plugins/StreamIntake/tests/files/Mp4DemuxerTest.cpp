// The MP4 demultiplexer on its own, judged by ffprobe and ffmpeg.
#include "engine/plugins/StreamIntake/mp4/Mp4Demuxer.h"
#include "FileServer.h"
#include "Mp4Judge.h"
#include "base/Files.h"
#include "engine/plugins/StreamIntake/base/Factories.h"
#include "engine/plugins/StreamIntake/io/FileIo.h"
#include "engine/plugins/StreamIntake/parser/CPullLocalParser.h"
#include "engine/plugins/StreamIntake/parser/CPullParser.h"
#include "engine/plugins/StreamIntake/source/IBaseSource.h"
#include "engine/plugins/StreamIntake/source/file/CNormalSource.h"
#include "engine/plugins/StreamIntake/tests/support/Playback.h"
#include "tests/support/Environment.h"
#include "tests/support/Media.h"
#include "tests/support/Process.h"

#include <gmock/gmock.h>

#include <functional>
#include <random>
#include <set>
#include <sstream>

namespace intake::testing {
namespace {

using namespace mp4;
namespace fs = std::filesystem;

// Opens the file while it is built. A constructor cannot leave through a fatal assertion, so a
// failed open is recorded and the test goes on with the unopened input. The demuxer takes the
// input by reference and reads through it later, so declare this object first: it is then
// destroyed last.
struct OpenFile {
    explicit OpenFile(const fs::path& path) { EXPECT_EQ(input.IoOpen({.url = path.string()}), QM2_OK); }
    FileIo input;
};

/// How many lines of ffprobe's trace of the file hold any of the texts.
std::size_t tracedLinesWith(const fs::path& path, std::initializer_list<std::string_view> texts) {
    // ffprobe writes its trace to the error stream, so the count is taken from there and not from
    // its normal output.
    std::istringstream trace(test::run({"ffprobe", "-v", "trace", path}).errors);
    std::size_t count = 0;
    // A line counts once, however many of the texts it holds.
    for (std::string line; std::getline(trace, line);)
        count += std::ranges::any_of(texts, [&](std::string_view text) { return line.find(text) != line.npos; });
    return count;
}

// Seeks one track and returns the time the demuxer wrote back, which is where the track landed and
// not what was asked. With key frames at 0 and 1000 ms, a request for 1300 returns 1000. A failed
// seek is recorded, and the caller goes on with whatever time is left in the variable.
std::uint32_t seekTo(DemuxedFile& file, std::uint32_t track, std::uint32_t timeMs, std::uint32_t mode = kSeekBefore) {
    EXPECT_EQ(file.format.pfSpliterSeek(file.handle, track, &timeMs, mode), QM2_OK);
    return timeMs;
}

// Demuxes the whole file and holds it against two judges: ffprobe for the packets of all streams,
// ffmpeg for the decoded pictures of track 1. The fatal assertions leave only this function, so a
// calling test runs on after a failure here.
void expectFileAgrees(const fs::path& path, QM2FourCC codec) {
    OpenFile file(path);
    DemuxedFile demuxed(file.input);
    ASSERT_EQ(demuxed.opened, QM2_OK);
    ASSERT_EQ(demuxed.readAll(), QM2_OK);
    const ProbedStreams judge = probePackets(path);
    ASSERT_EQ(demuxed.tracks.size(), judge.size());
    // ffprobe counts streams from 0 and the demuxer counts tracks from 1, hence the added one:
    // stream 0 is compared with track 1. Only stream 0 is compared with the last argument true.
    for (const auto& [stream, packets] : judge)
        expectAgree(demuxed.tracks[static_cast<std::uint32_t>(stream) + 1], packets, "stream " + std::to_string(stream),
                    stream == 0);
    // Comparing decoded hashes also tests the decoder configuration, since pictures decode alike
    // only if both the frames and the setup data came out right.
    EXPECT_EQ(decodedHashes(demuxed.tracks[1], codec, demuxed.decoderConfig(1)), test::ffmpegFrameHashes(path));
}

// The tests written with TEST_P on this fixture run once for each clip that mp4Clips() returns, so
// a clip added to that list is covered without a new test.
class Mp4Kind : public ::testing::TestWithParam<Mp4Clip> {};

TEST_P(Mp4Kind, AgreesWithFfprobeAndDecodesAlike) {
    expectFileAgrees(makeMp4(GetParam()), GetParam().codec);
}

// Works out from ffprobe's packets where a seek must land, then checks the landing time and that
// reading goes on from exactly that packet to the end. If key frames lie at 0, 1000 and 2000 ms,
// the three targets land at 1000, 2000 and 2000; the second covers a target that falls on a key
// frame itself.
TEST_P(Mp4Kind, SeeksLandOnTheKeyFrameBeforeAndReadOnFromThere) {
    const fs::path path = makeMp4(GetParam());
    const ProbedStreams judge = probePackets(path);
    const std::vector<ProbedPacket>& video = judge.at(0);
    for (const std::uint32_t target : {1300u, 2000u, 2900u}) {
        SCOPED_TRACE(target);
        // The key frame shown last at or before the target.
        std::size_t key = 0;
        // The loop runs to the end without a break, so the last key frame that fits wins. The half
        // millisecond lets a key frame at the target count even if its time was rounded slightly
        // past it. If none fits, packet 0 stays chosen.
        for (std::size_t i = 0; i < video.size(); ++i) {
            if (video[i].key && video[i].ms <= target + 0.5)
                key = i;
        }
        OpenFile file(path);
        DemuxedFile demuxed(file.input);
        ASSERT_EQ(demuxed.opened, QM2_OK);
        const std::uint32_t landed = seekTo(demuxed, 1, target);
        EXPECT_NEAR(landed, video[key].ms, 1.0);
        // The sound is sought to where the picture landed, not to the original target; otherwise
        // it would start later than the first picture read.
        const std::uint32_t audioLanded = seekTo(demuxed, 2, landed);
        ASSERT_EQ(demuxed.readAll(), QM2_OK);
        // The expected video runs from the key frame on in ffprobe's packet order, not in order of
        // display, so pictures stored after the key frame but shown before it are still expected.
        expectAgree(demuxed.tracks[1], {video.begin() + static_cast<std::ptrdiff_t>(key), video.end()}, "video");
        const std::vector<ProbedPacket>& audio = judge.at(1);
        // The first sound packet may lie up to a millisecond before the reported landing time,
        // because that time is in whole milliseconds: for a landing at 1000, a packet at 999.5 is
        // still the first one.
        const auto first = std::ranges::find_if(audio, [&](const ProbedPacket& p) { return p.ms + 1 > audioLanded; });
        expectAgree(demuxed.tracks[2], {first, audio.end()}, "audio", false);
    }
}

// The clip's name becomes the end of the test's name, so googletest needs it to be unique, not
// empty and usable within an identifier.
INSTANTIATE_TEST_SUITE_P(Files, Mp4Kind, ::testing::ValuesIn(mp4Clips()),
                         [](const auto& info) { return info.param.name; });

TEST(Mp4Reader, ReadsOurOwnRecordings) {
    expectFileAgrees(ourRecording(), fourcc::kH264);
}

TEST(Mp4Reader, HoldsLongChunkTablesInWindowsAndStillReadsThemAll) {
    const fs::path path = makeMp4(mp4Clips().at(4));
    // The test is only worth its time if the file needs the windows.
    ASSERT_EQ(tracedLinesWith(path, {"type:'stco'"}), 2u);
    OpenFile file(path);
    DemuxedFile demuxed(file.input);
    ASSERT_EQ(demuxed.opened, QM2_OK);
    // The first field names the track asked about and must be set before the call; the answer
    // comes back in value. The call also takes the size of the structure by address.
    SpliterTrackValue frames{1};
    std::uint32_t size = sizeof(frames);
    ASSERT_EQ(demuxed.format.pfSpliterGetConfig(demuxed.handle, SPLITER_CFG_SAMPLE_COUNT, &frames, &size), QM2_OK);
    // This count is used again at the end, where the number of frames actually read must equal it.
    EXPECT_GT(frames.value, 5120u);
    // A seek far back and far ahead reloads windows on the way.
    EXPECT_NEAR(seekTo(demuxed, 1, 100'000), 100'000, 1);
    // Going back to zero after the far seek makes the reader return to the start of the table.
    // Both tracks are put at their start here because the read that follows goes on from wherever
    // a track stands.
    EXPECT_EQ(seekTo(demuxed, 1, 0), 0u);
    seekTo(demuxed, 2, 0);
    ASSERT_EQ(demuxed.readAll(), QM2_OK);
    EXPECT_EQ(demuxed.tracks[1].size(), frames.value);
}

// Reads the text track sample by sample and checks text, start times and style runs. The subtitles
// are muxed by ffmpeg, which turns the bold tag of the second one into a style record, so the tag
// itself must not show up in the text.
TEST(Mp4Reader, HandsOutTimedTextWithItsStyle) {
    const fs::path subtitles = test::scratchFile(".srt");
    zr::writeFile(subtitles,
                  "1\n00:00:00,500 --> 00:00:01,500\nHello\n\n2\n00:00:02,000 --> 00:00:02,750\n<b>Bold</b> one\n");
    const fs::path path = test::scratchFile(".mp4");
    test::outputOf({"ffmpeg", "-v", "error", "-f", "lavfi", "-i", "testsrc2=rate=25:size=64x48", "-i", subtitles, "-t",
                    "3", "-c:v", "libx264", "-preset", "ultrafast", "-c:s", "mov_text", path});
    OpenFile file(path);
    DemuxedFile demuxed(file.input);
    ASSERT_EQ(demuxed.opened, QM2_OK);
    SpliterTrackList list;
    ASSERT_EQ(demuxed.format.pfSpliterEnumTrack(demuxed.handle, &list), QM2_OK);
    ASSERT_EQ(list.count, 2u);
    EXPECT_EQ(list.entries[1].handler, kHandlerText);

    std::vector<std::pair<std::string, std::uint32_t>> texts;
    std::vector<std::vector<TextStyleEntry>> styles;
    Bytes buffer(4096);
    for (;;) {
        // The style is declared inside the loop so that a sample without style records cannot show
        // those of the sample before it. The frame information only points at it, so it has to
        // live until the read is done.
        SpliterTextStyle style;
        SpliterFrameInfo info{.pTextStyle = &style};
        const QM2Result result = demuxed.format.pfSpliterReadFrame(demuxed.handle, 2, buffer.data(), 4096, &info);
        // Any result but success ends the loop, and the expectation then tells the regular end of
        // the track from a real failure.
        if (result != QM2_OK) {
            EXPECT_EQ(result, SOURCE_ERR_DATAEND);
            break;
        }
        // Timed text fills the time in which nothing is shown with empty samples, here before 500
        // ms and between 1500 and 2000 ms. They are not subtitles and would spoil the list
        // compared below.
        if (info.dwFrameSize == 0)
            continue;
        texts.emplace_back(std::string(buffer.begin(), buffer.begin() + info.dwFrameSize), info.dwStartTime);
        // The entries are copied out at once, because the style object they are read from ends
        // with this turn of the loop.
        styles.emplace_back(style.styles.entries, style.styles.entries + style.styles.count);
    }
    using ::testing::Pair;
    EXPECT_THAT(texts, ::testing::ElementsAre(Pair("Hello", 500), Pair("Bold one", 2000)));
    ASSERT_EQ(styles.size(), 2u);
    ASSERT_EQ(styles[0].size(), 1u);
    // Plain text comes with a single entry whose end is the largest 32-bit value, meaning that it
    // reaches to the end of the text whatever its length.
    EXPECT_EQ(styles[0][0].endChar, 0xFFFFFFFF);
    ASSERT_GE(styles[1].size(), 2u);
    EXPECT_EQ(styles[1][0].faceFlags & 1, 1u) << "the bold run";
    // The bold run covers characters 0 to 4, the word "Bold"; the rest of the text belongs to a
    // later entry, which is why at least two are asked for above.
    EXPECT_EQ(styles[1][0].endChar, 4u);
}

// The demuxer is given the file but no key, so what it answers about the protection must come from
// the boxes alone. The expected key id is the one that ffmpeg was told to write.
TEST(Mp4Reader, ReportsCommonEncryptionAndNeverDecrypts) {
    const fs::path path = test::scratchFile(".mp4");
    test::outputOf({"ffmpeg",
                    "-v",
                    "error",
                    "-f",
                    "lavfi",
                    "-i",
                    "testsrc2=rate=25:size=64x48",
                    "-t",
                    "1",
                    "-c:v",
                    "libx264",
                    "-preset",
                    "ultrafast",
                    "-encryption_scheme",
                    "cenc-aes-ctr",
                    "-encryption_key",
                    "00112233445566778899aabbccddeeff",
                    "-encryption_kid",
                    "a0a1a2a3a4a5a6a7a8a9aaabacadaeaf",
                    path});
    OpenFile file(path);
    DemuxedFile demuxed(file.input);
    ASSERT_EQ(demuxed.opened, QM2_OK);
    SpliterTrackValue scheme{1};
    std::uint32_t size = sizeof(scheme);
    ASSERT_EQ(demuxed.format.pfSpliterGetConfig(demuxed.handle, SPLITER_CFG_PROTECTION_SCHEME, &scheme, &size), QM2_OK);
    EXPECT_EQ(scheme.value, makeFourCC("cenc"));
    SpliterProtection protection{1};
    // The size is passed by address and the structures differ in size, so it is set anew before
    // each query and never carried over from the last one.
    size = sizeof(protection);
    ASSERT_EQ(demuxed.format.pfSpliterGetConfig(demuxed.handle, SPLITER_CFG_PROTECTION, &protection, &size), QM2_OK);
    EXPECT_EQ(protection.isProtected, 1u);
    EXPECT_EQ(protection.ivSize, 8u);
    // Checking the first and the last byte shows that the id is copied whole and in file order,
    // not reversed.
    EXPECT_EQ(protection.defaultKid[0], 0xa0);
    EXPECT_EQ(protection.defaultKid[15], 0xaf);
    SpliterTrackValue dataSize{1};
    size = sizeof(dataSize);
    EXPECT_EQ(demuxed.format.pfSpliterGetConfig(demuxed.handle, SPLITER_CFG_PROTECTION_DATA_SIZE, &dataSize, &size),
              QM2_OK);
    EXPECT_EQ(dataSize.value, 0u);
    // A plain file says so.
    OpenFile plain(makeMp4(mp4Clips().front()));
    DemuxedFile open(plain.input);
    SpliterTrackValue raw{1};
    size = sizeof(raw);
    ASSERT_EQ(open.format.pfSpliterGetConfig(open.handle, SPLITER_CFG_PROTECTION_SCHEME, &raw, &size), QM2_OK);
    // The code is four characters long and its last one is a blank, so it cannot be shortened to
    // three letters.
    EXPECT_EQ(raw.value, makeFourCC("raw "));
}

/// Reads a track to its end as a player does, with a buffer of the size that the source asks for.
std::vector<Frame> readTrack(IBaseSource& source, bool video, std::size_t& reads) {
    // One lambda serves both kinds of track, so that the sizing call and the loop below cannot
    // differ in how they read.
    const auto read = [&](std::span<std::uint8_t> buffer, QM2FrameInfo& frame) {
        return video ? source.ReadVideoFrame(buffer, frame) : source.ReadAudioFrame(buffer, frame);
    };
    QM2FrameInfo frame;
    // A read without room succeeds, reports the size of buffer wanted and consumes nothing: the
    // loop below still gets the first frame. It is also left out of the count of reads.
    EXPECT_EQ(read({}, frame), QM2_OK);
    Bytes buffer(frame.dwFrameSize);
    std::vector<Frame> frames;
    // The count goes up before the read, so the last read, which only answers that the data has
    // ended, is counted too: 75 frames make 76 reads. The source's own statistics are compared
    // with this number and must count the same way.
    for (QM2Result result; ++reads, (result = read(buffer, frame)) != QM2_ERR_SPLITER_DATAEND;) {
        EXPECT_EQ(result, QM2_OK);
        if (result != QM2_OK)
            break;
        // The data is left empty on purpose; only times, spans and key flags are kept.
        frames.push_back({{}, frame.dwTimeStart, frame.dwTimeSpan, frame.bIsSync});
    }
    return frames;
}

// Puts a tag in front of a complete file and expects the same pictures as from the file alone. The
// chunk offsets in the file count from its own first byte, so the parser has to shift them by the
// length of the tag as well as find the first box behind it.
TEST(CPullLocalParser, PassesOverAnId3TagInFrontOfTheFile) {
    const fs::path clip = makeMp4(mp4Clips().front());
    const std::string file = zr::readFile(clip).value();
    // The size field of the tag holds seven bits a byte, so 7 and 0x68 stand for 7 * 128 + 104 =
    // 1000. With the ten bytes of the header, the file proper starts at byte 1010.
    Bytes tagged = {'I', 'D', '3', 4, 0, 0, 0, 0, 7, 0x68}; // 1000 bytes behind the header
    tagged.resize(tagged.size() + 1000);
    tagged.insert(tagged.end(), file.begin(), file.end());
    MemoryInput input(tagged);
    CPullLocalParser parser;
    ASSERT_EQ(parser.Open(input), QM2_OK);
    ASSERT_TRUE(parser.video());
    EXPECT_FALSE(parser.firstFrame(CPullLocalParser::Track::Video).empty());
    std::vector<Frame> pictures;
    Bytes room(1 << 20);
    mp4::SpliterFrameInfo frame;
    // Whatever is not success ends the loop; a failure halfway is noticed because the list of
    // pictures then falls short of ffprobe's.
    while (parser.ReadFrame(CPullLocalParser::Track::Video, room, frame) == QM2_OK)
        pictures.push_back({.startMs = frame.dwStartTime, .key = frame.dwSync != 0});
    expectAgree(pictures, probePackets(clip).at(0), "video");
}

TEST(CFileSource, ReadsALocalFileOnTheCallersThreadAndTimesItsReads) {
    const fs::path path = makeMp4(mp4Clips().at(2)); // B-frames, and sound
    const std::shared_ptr<IBaseSource> source = CreateFileSource(0);
    // Benchmark mode is set before the file is opened, and setting it again further down is what
    // clears the counters.
    source->SetConfig({QM2_CFG_PLAYER_MODE, {QM2_PLAYER_MODE_BENCHMARK, 1.0F}});
    ASSERT_EQ(source->Open(path.string()), QM2_OK);
    QM2SourceStatus status{};
    std::uint32_t percent = 0;
    ASSERT_EQ(source->QueryStatus(status, percent), QM2_OK);
    EXPECT_EQ(status, QM2_SOURCESTATUS_OPENED);
    QM2ClipInfo clip;
    ASSERT_EQ(source->GetClipInfo(clip), QM2_OK);
    EXPECT_TRUE(clip.bHasAudio && clip.bHasVideo && !clip.bHasText);
    EXPECT_EQ(clip.dwFileType, mp4::kMp4FileType);
    // The tolerance allows for a sound track that does not end exactly with the pictures.
    EXPECT_NEAR(clip.dwDuration, 3000, 100);
    QM2VideoInfo video;
    ASSERT_EQ(source->GetVideoInfo(video), QM2_OK);
    EXPECT_EQ(video.dwVideoType, fourcc::kH264);
    EXPECT_EQ(video.dwPicWidth, 160u);
    EXPECT_EQ(video.dwPicHeight, 96u);
    QM2AudioInfo audio;
    ASSERT_EQ(source->GetAudioInfo(audio), QM2_OK);
    EXPECT_EQ(audio.dwSamplingRate, 16000u);
    EXPECT_FALSE(configValue(*source, QM2_CFG_COMMON_VIDEOSPECDATA).info.empty()) << "a decoder needs the sets";

    std::size_t videoReads = 0;
    std::size_t audioReads = 0;
    const ProbedStreams judge = probePackets(path);
    // All pictures are read before any sound, which shows that the two tracks keep separate
    // positions: the end of one must not use up the other.
    expectAgree(readTrack(*source, true, videoReads), judge.at(0), "video");
    expectAgree(readTrack(*source, false, audioReads), judge.at(1), "audio", false);
    const QM2Statistics timings = configValue(*source, QM2_CFG_COMMON_BENCHMARK);
    EXPECT_EQ(timings.videoRead.dwCount, videoReads);
    EXPECT_EQ(timings.audioRead.dwCount, audioReads);
    source->SetConfig({QM2_CFG_PLAYER_MODE, {QM2_PLAYER_MODE_BENCHMARK, 1.0F}});
    EXPECT_EQ(configValue(*source, QM2_CFG_COMMON_BENCHMARK).videoRead.dwCount, 0u) << "a new run starts afresh";

    // The variable goes in as the wish and comes back as the landing place. With 25 pictures a
    // second, packet 50 is the key frame at 2000 ms, the last one before 2300.
    std::uint32_t position = 2300;
    ASSERT_EQ(source->SeekVideoFrame(position), QM2_OK);
    EXPECT_NEAR(position, judge.at(0).at(50).ms, 1);
    std::uint32_t second = 1300;
    ASSERT_EQ(source->SeekVideoFrame(second), QM2_OK);
    // The seek to 1300 landed on the key frame at 1000 ms, so the next one is at 2000.
    EXPECT_EQ(configValue(*source, QM2_CFG_SPLITER_GETNEXTKEYTIME), 2000u) << "key frames every second";
    const QM2Blob brands = configValue(*source, QM2_CFG_SPLITER_TEXT_DESCRIPTION);
    ASSERT_GE(brands.size(), 12u);
    EXPECT_EQ(std::string(brands.begin(), brands.begin() + 4), "mosi") << "the major brand, a little-endian word";
    // Twelve bytes come first, and byte 8 holds the number of compatible brands, four bytes each:
    // four brands would make 12 + 16 = 28 bytes.
    EXPECT_EQ(brands.size(), 12u + 4 * brands[8]);
    EXPECT_EQ(configValue(*source, QM2_CFG_SPLITER_AUDIO_STREAM_PARAM).headerType, UINT32_MAX);
    std::uint32_t flags = 7;
    EXPECT_EQ(source->GetConfig({QM2_CFG_SPLITER_CONTAINER_FLAGS, flags}), QERR_UNSUPPORTED) << "MP4 keeps none";
    EXPECT_EQ(CPullLocalParser::sourceResult(SOURCE_ERR_DATAEND), QM2_ERR_SPLITER_DATAEND);
    Bytes buffer(64);
    QM2FrameInfo frame;
    EXPECT_EQ(source->ReadTextFrame(buffer, frame), 1) << "no text track";
    source->Close();
    ASSERT_EQ(source->QueryStatus(status, percent), QM2_OK);
    EXPECT_EQ(status, QM2_SOURCESTATUS_STOPPED);

    const std::shared_ptr<IBaseSource> descriptor = CreateFileSource(0);
    EXPECT_EQ(descriptor->Open("fd://12?offset=0&length=100"), QM2_OK);
    EXPECT_EQ(descriptor->ReadVideoFrame(buffer, frame), 5) << "a descriptor opens and plays nothing";
    // The 7 is a marker: the query answers with success but leaves the variable alone, so the
    // result by itself does not tell a caller that a time was written.
    std::uint32_t next = 7;
    EXPECT_EQ(descriptor->GetConfig({QM2_CFG_SPLITER_GETNEXTKEYTIME, next}), QM2_OK);
    EXPECT_EQ(next, 7u);
}

// ---- Inputs that must give an error code, never a crash, a hang or a huge allocation ----

Bytes fileBytes(const fs::path& path) {
    const auto text = zr::readFile(path).value();
    return {text.begin(), text.end()};
}

/// Opens and reads it all, and seeks; whatever happens must end.
void survive(Bytes bytes, SpliterIoCallbacks::Mode mode = SpliterIoCallbacks::Mode::LocalFile) {
    // The results of the calls below are ignored on purpose. For damaged input an error and a
    // success are equally acceptable; the test is that every call returns.
    MemoryInput input(std::move(bytes));
    DemuxedFile demuxed(input, mode);
    if (demuxed.opened != QM2_OK) {
        // A failed open must leave no handle behind, since a caller would have nothing to close.
        EXPECT_EQ(demuxed.handle, nullptr);
        return;
    }
    demuxed.readAll();
    SpliterTrackList list;
    demuxed.format.pfSpliterEnumTrack(demuxed.handle, &list);
    // Seeks and time queries use tables that plain reading may not reach in the same way, so they
    // run on every track listed. If the listing fails, the count decides how often, if at all,
    // this loop runs.
    for (std::uint32_t id = 1; id <= list.count; ++id) {
        std::uint32_t time = 1500;
        demuxed.format.pfSpliterSeek(demuxed.handle, id, &time, kSeekBefore);
        SpliterOffsetQuery offset{id, 700};
        std::uint32_t size = sizeof(offset);
        demuxed.format.pfSpliterGetConfig(demuxed.handle, SPLITER_CFG_OFFSET_OF_TIME, &offset, &size);
    }
    // The second pass reads on from where the seeks left the tracks, not from the end reached by
    // the first.
    demuxed.readAll();
}

TEST(Mp4Malformed, TruncatedFilesEndInAnErrorOrAShortRead) {
    for (const Mp4Clip& clip : {mp4Clips()[0], mp4Clips()[1], mp4Clips()[5]}) {
        const Bytes whole = fileBytes(makeMp4(clip));
        // Around a hundred cuts spread over the file: one of 97,000 bytes is cut at 0, 1000, 2000
        // and so on. The first cut leaves an empty file. The step is at least 1, or a file shorter
        // than 97 bytes would loop for ever.
        for (std::size_t cut = 0; cut < whole.size(); cut += std::max<std::size_t>(whole.size() / 97, 1)) {
            SCOPED_TRACE(clip.name + " cut at " + std::to_string(cut));
            survive({whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut)});
        }
    }
}

TEST(Mp4Malformed, MutatedFilesGiveErrorsNotCrashes) {
    // The fixed seed makes the same damage on each run. The sequence runs on through rounds and
    // clips, so changing the number of rounds or the order of the clips changes all the files that
    // come after.
    std::minstd_rand random(15);
    for (const Mp4Clip& clip : {mp4Clips()[0], mp4Clips()[2], mp4Clips()[3], mp4Clips()[5]}) {
        const Bytes whole = fileBytes(makeMp4(clip));
        // The head holds the boxes that steer the reader.
        const std::size_t head = std::min<std::size_t>(whole.size(), 6000);
        for (int round = 0; round < 150; ++round) {
            Bytes mutated = whole;
            // Between one and eight bytes change in a round. Every third round writes 0xFF only,
            // which turns sizes and counts into very large ones far more often than random values
            // do.
            for (int i = 0; i < 1 + round % 8; ++i) {
                // In the clip with its moov at the end the steering boxes lie there, so positions
                // are counted back from the last byte; in the others they are counted from the
                // first.
                const std::size_t at = clip.name == "MoovLast" ? whole.size() - 1 - random() % head : random() % head;
                mutated[at] = static_cast<std::uint8_t>(round % 3 == 0 ? 0xFF : random());
            }
            SCOPED_TRACE(clip.name + " round " + std::to_string(round));
            // Rounds alternate between the two input modes, so that both ways of reading meet
            // damaged files.
            survive(mutated, round % 2 ? SpliterIoCallbacks::Mode::Stream : SpliterIoCallbacks::Mode::LocalFile);
        }
    }
}

// Builds a box: a big-endian size that includes the eight bytes of the header, the type, then the
// body. A body of 20 bytes gets the size 28, or 00 00 00 1C. The array type of the parameter
// admits only literals of four characters and their ending zero, which is not copied.
Bytes boxOf(const char (&type)[5], ByteView body) {
    Bytes bytes(8);
    const auto size = static_cast<std::uint32_t>(body.size() + 8);
    for (int i = 0; i < 4; ++i)
        bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(size >> (24 - 8 * i));
    std::copy_n(type, 4, bytes.begin() + 4);
    bytes.insert(bytes.end(), body.begin(), body.end());
    return bytes;
}

TEST(Mp4Malformed, DeeplyNestedBoxesAreRefused) {
    Bytes nested;
    // The innermost box is made first and wrapped 5000 times, so the whole is only about 40,000
    // bytes long yet 5000 levels deep. A reader that calls itself for each level without a limit
    // would run out of stack.
    for (int depth = 0; depth < 5000; ++depth)
        nested = boxOf(depth % 2 ? "sinf" : "schi", nested);
    Bytes file = boxOf("ftyp", zr::asBytes("isom\0\0\0\0"));
    const Bytes moov = boxOf("moov", boxOf("trak", boxOf("mdia", nested)));
    file.insert(file.end(), moov.begin(), moov.end());
    MemoryInput input(file);
    DemuxedFile demuxed(input);
    EXPECT_EQ(demuxed.opened, MP4_ERR_BAD_FILE);
}

TEST(Mp4Malformed, CountsBeyondTheirBoxAreRefusedWithoutAllocating) {
    // An stsz that claims four thousand million sizes in a box of a few bytes.
    Bytes stsz(12, 0);
    // The sample size at bytes 4 to 7 stays 0, which says that a size follows for each sample. The
    // count of 4,294,967,295 would then need about 17 GB of entries, and reserving room before
    // comparing it with the box would fail or take all the memory.
    stsz[8] = stsz[9] = stsz[10] = stsz[11] = 0xFF;
    const Bytes stbl = boxOf("stbl", boxOf("stsz", stsz));
    // The length is given because the text holds zeros: a view made from the literal alone would
    // end at the first of them.
    const Bytes hdlr = boxOf("hdlr", zr::asBytes(std::string_view("\0\0\0\0\0\0\0\0vide\0\0\0\0", 16)));
    // The header is made valid, with a timescale of 1000 and a duration of 16 units, so that the
    // track does not fail for want of one.
    const Bytes mdhd =
        boxOf("mdhd", zr::asBytes(std::string_view("\0\0\0\0\0\0\0\0\0\0\0\0\0\0\x03\xe8\0\0\0\x10\0\0\0\0", 24)));
    Bytes mdia = mdhd;
    mdia.insert(mdia.end(), hdlr.begin(), hdlr.end());
    const Bytes minf = boxOf("minf", stbl);
    mdia.insert(mdia.end(), minf.begin(), minf.end());
    Bytes file = boxOf("ftyp", zr::asBytes("isom\0\0\0\0"));
    const Bytes moov = boxOf("moov", boxOf("trak", boxOf("mdia", mdia)));
    file.insert(file.end(), moov.begin(), moov.end());
    MemoryInput input(file);
    DemuxedFile demuxed(input);
    EXPECT_EQ(demuxed.opened, MP4_ERR_BAD_FILE) << "the only track is dropped";
}

/// A fuzz target's regression input: its first byte picks the input mode, the rest is the file.
Bytes foundFile(std::string_view name) {
    const Bytes input = fileBytes(test::sourceFolder() / "fuzz/mp4_boxes/found" / name);
    return {input.begin() + 1, input.end()};
}

/// An input that does not tell its length, as a live HTTP body.
class WithoutLength final : public ISplitterIoInterface {
public:
    explicit WithoutLength(Bytes bytes) : m_input(std::move(bytes)) {}
    QM2Result Read(std::span<std::uint8_t> into, std::size_t& bytesRead) override {
        return m_input.Read(into, bytesRead);
    }
    QM2Result Seek(SeekOrigin origin, std::int64_t offset) override { return m_input.Seek(origin, offset); }
    std::int64_t Tell() const override { return m_input.Tell(); }
    // Zero means that the length is not known. That switches off the comparison of claimed samples
    // with the bytes there are: the countless text samples are refused when read through
    // MemoryInput and open through this class.
    std::int64_t EndPosition() const override { return 0; }

private:
    MemoryInput m_input;
};

TEST(Mp4Malformed, TablesThatClaimMoreSamplesThanTheFileHoldsAreRefused) {
    // Each file's one usable track claims more samples than its bytes could hold; the track is dropped, and with it
    // the file.
    const struct {
        const char* input;
        const char* claim;
    } kFiles[] = {
        {"seek-through-countless-text-samples", "times of 2.7 thousand million text samples in 3 KB"},
        {"key-frame-table-of-countless-samples", "1.2 thousand million sizes of 112 bytes in 1.3 KB"},
    };
    // Both inputs are read through MemoryInput, which knows its length; that is what lets the
    // claims be refused.
    for (const auto& file : kFiles) {
        SCOPED_TRACE(file.claim);
        MemoryInput input(foundFile(file.input));
        DemuxedFile demuxed(input);
        EXPECT_EQ(demuxed.opened, MP4_ERR_BAD_FILE);
    }
    // A file cut short claims more bytes than it holds, but not more samples: it keeps its tracks.
    const Bytes whole = fileBytes(makeMp4(mp4Clips()[0]));
    // A quarter of the file is enough only because the sample tables of this clip lie near its
    // start. A clip with its moov at the end would lose them in the cut and not open.
    MemoryInput cut(Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(whole.size() / 4)));
    DemuxedFile demuxed(cut);
    ASSERT_EQ(demuxed.opened, QM2_OK);
    SpliterTrackList list;
    ASSERT_EQ(demuxed.format.pfSpliterEnumTrack(demuxed.handle, &list), QM2_OK);
    EXPECT_EQ(list.count, 2u);
}

TEST(Mp4Malformed, SeeksWalkTheTablesByTheirEntries) {
    // Of an input of unknown length every count is believed: a seek into the text track's run of 2.7 thousand
    // million samples must still take one step for the run, not one a sample.
    WithoutLength input(foundFile("seek-through-countless-text-samples"));
    DemuxedFile demuxed(input);
    ASSERT_EQ(demuxed.opened, QM2_OK);
    // Each seek back to the start and on again once walked two and a half thousand million samples.
    for (int round = 0; round < 20; ++round) {
        std::uint32_t timeMs = 0;
        ASSERT_EQ(demuxed.format.pfSpliterSeek(demuxed.handle, 1, &timeMs, kSeekBefore), QM2_OK);
        timeMs = 1500;
        ASSERT_EQ(demuxed.format.pfSpliterSeek(demuxed.handle, 1, &timeMs, kSeekBefore), QM2_OK);
        EXPECT_EQ(timeMs, 1500u);
    }
}

TEST(Mp4Malformed, SeventeenTracksAreAllListed) {
    const fs::path path = seventeenTracks();
    OpenFile file(path);
    DemuxedFile demuxed(file.input);
    ASSERT_EQ(demuxed.opened, QM2_OK);
    ASSERT_EQ(demuxed.readAll(), QM2_OK);
    // The number of tracks is checked before the last one is looked up, because looking up a
    // missing key in the map would add an empty entry.
    EXPECT_EQ(demuxed.tracks.size(), 17u);
    EXPECT_EQ(demuxed.tracks[17].size(), 10u);
}

// ---- The private key-frame check ----

std::uint32_t be32(const Bytes& bytes, std::size_t at) {
    // Reads four bytes with the most significant first: 00 00 03 E8 gives 1000. The bytes are
    // widened before shifting so that a high first byte does not shift into the sign of an int.
    // The caller must make sure that four bytes are there.
    return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 | std::uint32_t{bytes[at + 2]} << 8 |
           bytes[at + 3];
}

// The counterpart of be32: it overwrites four bytes in place and does not make the vector longer,
// so the room must exist already.
void putBe32(Bytes& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

/// The file with `extra` at the end of its first track's sample table. Its `moov` must follow its `mdat`, so that
/// no sample moves.
Bytes withBoxInFirstSampleTable(Bytes file, const Bytes& extra) {
    // Goes down from moov to stbl, taking the first box of each type within the one before, and
    // remembers where each header lies. The new box goes in at the end of stbl, behind all five
    // headers, so the remembered places stay valid after the insertion.
    std::vector<std::size_t> grown;
    std::size_t from = 0, end = file.size();
    for (const std::string_view type : {"moov", "trak", "mdia", "minf", "stbl"}) {
        std::size_t at = from;
        // Steps from box to box by the size fields, so it relies on a well-formed file: a size of
        // zero on the way would never move on.
        while (at + 8 <= end && std::string_view(reinterpret_cast<const char*>(&file[at + 4]), 4) != type)
            at += be32(file, at);
        EXPECT_LT(at + 8, end) << type;
        grown.push_back(at);
        from = at + 8;
        end = at + be32(file, at);
    }
    file.insert(file.begin() + static_cast<std::ptrdiff_t>(end), extra.begin(), extra.end());
    // All five boxes now contain the new one, so all five sizes grow by its length. If one kept
    // its old size, the reader would find the end of that box in the wrong place.
    for (const std::size_t at : grown)
        putBe32(file, at, be32(file, at) + static_cast<std::uint32_t>(extra.size()));
    return file;
}

/// Reads the first track frame by frame: the result of each read.
std::vector<QM2Result> readResults(const Bytes& file) {
    // Reads on after an error instead of stopping, so that a test can see which pictures failed
    // and that the later ones came through.
    MemoryInput input(file);
    DemuxedFile demuxed(input);
    EXPECT_EQ(demuxed.opened, QM2_OK);
    std::vector<QM2Result> results;
    // Four MiB, since one of the tests reads key frames of more than 1 MiB.
    Bytes buffer(4 << 20);
    for (;;) {
        SpliterFrameInfo info;
        const QM2Result result = demuxed.format.pfSpliterReadFrame(demuxed.handle, 1, buffer.data(),
                                                                   static_cast<std::uint32_t>(buffer.size()), &info);
        // The end of the data is not part of the list, so its length is the number of pictures.
        // The limit of about a thousand stops a reader that never reports an end.
        if (result == SOURCE_ERR_DATAEND || results.size() > 1000)
            return results;
        results.push_back(result);
    }
}

/// The key frames of the first track as stored, length fields and all.
std::vector<Bytes> storedKeyFrames(const Bytes& file) {
    MemoryInput input(file);
    DemuxedFile demuxed(input);
    // Names track 1 and switches the setting on; it has to come before the first read. With the
    // length fields kept, the bytes equal those in the file, which both the search in placeOf and
    // the digests rely on.
    SpliterTrackValue keep{1, 1};
    EXPECT_EQ(demuxed.format.pfSpliterSetConfig(demuxed.handle, SPLITER_CFG_KEEP_LENGTH_PREFIXES, &keep, sizeof(keep)),
              QM2_OK);
    EXPECT_EQ(demuxed.readAll(), QM2_OK);
    std::vector<Bytes> keys;
    for (const Frame& frame : demuxed.tracks[1]) {
        if (frame.key)
            keys.push_back(frame.data);
    }
    return keys;
}

// The same number is written into the table entries and used to work out how many bytes the digest
// covers. If the two differed, the reader would check another stretch than the one digested.
constexpr std::uint32_t kCheckParameter = 499;

/// The file with a check table whose entries match `keys`.
Bytes withCheckTable(const Bytes& file, const std::vector<Bytes>& keys) {
    // Eight header bytes with the count in the second word, four more bytes, then twelve bytes for
    // each key frame: a zero word, the parameter and the digest. Three key frames make 12 + 36 =
    // 48 bytes, or 56 with the box header. The entries must be in the order of the key frames.
    Bytes sts2(12, 0);
    putBe32(sts2, 4, static_cast<std::uint32_t>(keys.size()));
    for (const Bytes& key : keys) {
        const std::uint32_t length = checkedLength(kCheckParameter, static_cast<std::uint32_t>(key.size()));
        Bytes entry(12, 0);
        putBe32(entry, 4, kCheckParameter);
        putBe32(entry, 8, foldedDigest(ByteView(key).first(length)));
        sts2.insert(sts2.end(), entry.begin(), entry.end());
    }
    Bytes box(8, 0);
    putBe32(box, 0, static_cast<std::uint32_t>(sts2.size() + 8));
    std::copy_n("sts2", 4, box.begin() + 4);
    box.insert(box.end(), sts2.begin(), sts2.end());
    return withBoxInFirstSampleTable(file, box);
}

// Pads the sample table with a free box, which changes the size of the moov and nothing that is
// played. The buffer holds 128 * 65,536 = 8,388,608 bytes: padding of half that opens, while
// padding one byte larger than the buffer cannot fit whatever else the moov contains.
TEST(CPullParser, OverHttpOpensAMoovThatFitsItsBufferAndRefusesALargerOne) {
    constexpr std::size_t kBufferBytes = 128 * 0x10000;
    const Bytes plain = fileBytes(makeMp4(mp4Clips().at(1))); // moov last
    FileServer server;
    for (const auto& [padding, opens] : {std::pair{kBufferBytes / 2, true}, {kBufferBytes + 1, false}}) {
        SCOPED_TRACE(padding);
        const fs::path file = test::scratchFile(".mp4");
        const Bytes grown = withBoxInFirstSampleTable(plain, boxOf("free", Bytes(padding)));
        zr::writeFile(file, zr::asText(grown));
        Playback playback;
        EXPECT_EQ(playback.open(server.url(file)) == QM2_OK, opens);
        // A refusal must also end the opening state; a moov that never fits would otherwise leave
        // the player waiting.
        EXPECT_NE(playback.status(), QM2_SOURCESTATUS_OPENING);
    }
}

/// Where a key frame's bytes lie in the file.
std::size_t placeOf(const Bytes& file, const Bytes& key) {
    // Finds the key frame by its content, so it has to be called before that frame is changed. It
    // returns the first match, which is the right one only if the same bytes do not occur earlier.
    const auto found = std::search(file.begin(), file.end(), key.begin(), key.end());
    EXPECT_NE(found, file.end());
    return static_cast<std::size_t>(found - file.begin());
}

TEST(Mp4Reader, ReportsKeyFramesThatDoNotMatchTheirCheckTable) {
    const Bytes plain = fileBytes(makeMp4(mp4Clips().at(1))); // moov last; key frames at pictures 0, 25 and 50
    const std::vector<Bytes> keys = storedKeyFrames(plain);
    ASSERT_EQ(keys.size(), 3u);
    for (const Bytes& key : keys)
        ASSERT_LT(checkedLength(kCheckParameter, static_cast<std::uint32_t>(key.size())) + 8, key.size())
            << "room for a change past the checked bytes";
    Bytes checked = withCheckTable(plain, keys);
    // The untouched file comes first, to show that the table itself is right and that later errors
    // come from the changed bytes.
    EXPECT_THAT(readResults(checked), ::testing::Each(QM2_OK));

    // A byte changed inside the second key frame's checked part, and one past the third's.
    const auto lengthOf = [](const Bytes& key) {
        return checkedLength(kCheckParameter, static_cast<std::uint32_t>(key.size()));
    };
    // Two bytes before the end of the checked part must be noticed, and two bytes after it must
    // not. Flipping a single bit keeps the size, so nothing else in the file moves.
    checked[placeOf(checked, keys[1]) + lengthOf(keys[1]) - 2] ^= 0x01;
    checked[placeOf(checked, keys[2]) + lengthOf(keys[2]) + 2] ^= 0x01;
    const std::vector<QM2Result> results = readResults(checked);
    ASSERT_EQ(results.size(), 75u);
    // A key frame that fails takes the pictures that depend on it along: 25 to 49 all report the
    // error. Picture 50 is a key frame again and reads well, although a byte behind its checked
    // part was changed.
    for (std::size_t i = 0; i < results.size(); ++i)
        EXPECT_EQ(results[i], i >= 25 && i < 50 ? QERR_HTTP_DATA_NOT_READY : QM2_OK) << "picture " << i;
}

TEST(Mp4Reader, LeavesKeyFramesLargerThanItsCollectionBufferUnchecked) {
    // Lossless noise: key frames of more than 1 MiB at pictures 0 and 2.
    const Bytes plain = fileBytes(test::ffmpegMake(
        {"-f", "lavfi", "-i", "nullsrc=size=1280x720:rate=25,geq=lum='random(1)*255':cb=128:cr=128", "-frames:v", "3",
         "-c:v", "libx264", "-preset", "ultrafast", "-qp", "0", "-g", "2", "-pix_fmt", "yuv420p"},
        ".mp4"));
    const std::vector<Bytes> keys = storedKeyFrames(plain);
    ASSERT_EQ(keys.size(), 2u);
    ASSERT_GT(keys[0].size(), 1u << 20);
    // Makes sure that byte 100, changed below, lies within the part that a check would cover.
    // Without this the test could pass merely because the change fell behind that part.
    ASSERT_GT(checkedLength(kCheckParameter, static_cast<std::uint32_t>(keys[0].size())), 101u);
    Bytes checked = withCheckTable(plain, keys);
    checked[placeOf(checked, keys[0]) + 100] ^= 0x01;
    EXPECT_THAT(readResults(checked), ::testing::Each(QM2_OK));
}

TEST(Mp4Reader, ChecksNoKeyFrameOfATrackWithoutASyncSampleBox) {
    // Every picture a key frame, so the file has no sync-sample box to count them by.
    const Bytes plain =
        fileBytes(test::ffmpegMake({"-f", "lavfi", "-i", "testsrc2=rate=25:size=160x96", "-frames:v", "3", "-c:v",
                                    "libx264", "-preset", "ultrafast", "-g", "1", "-pix_fmt", "yuv420p"},
                                   ".mp4"));
    const std::vector<Bytes> keys = storedKeyFrames(plain);
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_THAT(readResults(withCheckTable(plain, keys)), ::testing::Each(QM2_OK));
}

// ---- Sample encryption of PIFF, kept with the loaded run ----

TEST(Mp4Reader, KeepsEachSamplesIvAndSubsamplesOfAPiffRun) {
    const Bytes kUuid = {0xa2, 0x39, 0x4f, 0x52, 0x5a, 0x9b, 0x4f, 0x14,
                         0xa2, 0x44, 0x6c, 0x42, 0x7c, 0x64, 0x8d, 0xf4};
    // Builds the body from the extended type on: sixteen bytes of type, version and flags, the
    // override if there is one, the count and the samples. An override is given only together with
    // flag 1, and subsample lists only with flag 2. The count is written as one byte, so it must
    // stay below 256.
    const auto body = [&](std::uint8_t flags, std::uint32_t count, const Bytes& samples, Bytes override = {}) {
        Bytes bytes = kUuid;
        bytes.insert(bytes.end(), {0, 0, 0, flags});
        bytes.insert(bytes.end(), override.begin(), override.end());
        bytes.insert(bytes.end(), {0, 0, 0, static_cast<std::uint8_t>(count)});
        bytes.insert(bytes.end(), samples.begin(), samples.end());
        return bytes;
    };
    const Bytes iv8 = {1, 2, 3, 4, 5, 6, 7, 8};
    Bytes withSubsamples = iv8;
    withSubsamples.insert(withSubsamples.end(), {0, 1, 0, 5, 0, 0, 1, 0}); // one subsample: 5 clear, 256 encrypted
    withSubsamples.insert(withSubsamples.end(), iv8.begin(), iv8.end());
    // The second sample has a subsample count of zero, so its list must come out empty and not
    // repeat the one of the first sample.
    withSubsamples.insert(withSubsamples.end(), {0, 0});
    const auto overrideWith = [](std::uint8_t ivSize) { // algorithm 1, the IV size and a KID
        Bytes bytes = {0, 0, 1, ivSize};
        bytes.insert(bytes.end(), 16, 0xAA);
        return bytes;
    };
    const Bytes iv16(16, 9);

    struct Case {
        const char* what;
        Bytes body;
        std::size_t samples;
        std::uint32_t ivSize;
    };
    // The last three cases are malformed. Three IVs need 24 bytes where 8 are left, nine
    // subsamples follow a count that nothing comes after, and an IV of 17 bytes is one longer than
    // a sample can store. None of them may leave a partly filled list.
    const Case cases[] = {
        {"IVs and subsamples", body(2, 2, withSubsamples), 2, 8},
        {"IVs only",
         body(0, 2,
              [&] {
                  Bytes b = iv8;
                  b.insert(b.end(), iv8.begin(), iv8.end());
                  return b;
              }()),
         2, 8},
        {"the box's own IV size", body(1, 1, iv16, overrideWith(16)), 1, 16},
        {"more samples than the box holds", body(0, 3, iv8), 0, 8},
        {"a subsample count beyond the box", body(2, 1, {1, 2, 3, 4, 5, 6, 7, 8, 0, 9}), 0, 8},
        {"IVs longer than a sample keeps", body(1, 1, Bytes(17, 0), overrideWith(17)), 0, 17},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The demuxer is put together by hand, without a file: one track with an IV size of 8 and
        // run 0 marked as loaded, the run whose samples the entries describe.
        Mp4Demuxer demuxer;
        demuxer.tracks.resize(1);
        Mp4Track& track = demuxer.tracks[0];
        track.ivSize = 8;
        track.loadedRun = 0;
        // A malformed box still gives success and only leaves the list of encryption entries
        // empty. An error here would stop the whole track because of its protection data.
        EXPECT_EQ(parseUuid(demuxer, &track, ByteReader(c.body)), QM2_OK) << "the run plays all the same";
        // The IV size that the box brings replaces the track's own, and it does so even where its
        // entries are then dropped, as in the case with 17.
        EXPECT_EQ(track.ivSize, c.ivSize);
        ASSERT_EQ(track.run.encryption.size(), c.samples);
        if (c.samples == 0)
            continue;
        EXPECT_EQ(track.run.encryption[0].ivLength, c.ivSize);
        // The IVs of 16 bytes are filled with 9 and those of 8 bytes count up from 1, so the first
        // byte tells whether the right one was read.
        EXPECT_EQ(track.run.encryption[0].iv[0], c.ivSize == 16 ? 9 : 1);
    }
    Mp4Demuxer demuxer;
    demuxer.tracks.resize(1);
    Mp4Track& track = demuxer.tracks[0];
    track.ivSize = 8;
    track.loadedRun = 0;
    ASSERT_EQ(parseUuid(demuxer, &track, ByteReader(cases[0].body)), QM2_OK);
    ASSERT_EQ(track.run.encryption[0].subsamples.size(), 1u);
    EXPECT_EQ(track.run.encryption[0].subsamples[0].clearBytes, 5u);
    EXPECT_EQ(track.run.encryption[0].subsamples[0].encryptedBytes, 256u);
    EXPECT_TRUE(track.run.encryption[1].subsamples.empty());
    EXPECT_EQ(track.run.encryption[1].iv[7], 8);
}

// ---- Headers of version 1, and fragments that name their tracks ----

/// The boxes of `bytes`, each passed to `change` with its type and body, containers after their children.
Bytes rewriteBoxes(ByteView bytes, const std::function<void(std::string_view, Bytes&)>& change) {
    // Copies the boxes one by one and writes sizes anew, so a change may lengthen or shorten a
    // body freely. Chunk offsets are not corrected, so a caller that changes the size of a moov
    // should use a file whose samples do not move with it. Types not listed here are handed over
    // whole, their children unparsed.
    static const std::set<std::string_view> kContainers = {"moov", "trak", "edts", "mdia", "minf",
                                                           "stbl", "mvex", "moof", "traf"};
    Bytes out;
    for (std::size_t at = 0; at + 8 <= bytes.size();) {
        const Bytes whole(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.end());
        const std::uint32_t size = be32(whole, 0);
        // Ends the copy at a size that cannot be right, without copying the rest. The special
        // sizes 0 and 1, for a box up to the end of the file and for a 64-bit size, end it too, so
        // the input must not contain them.
        if (size < 8 || size > whole.size())
            break;
        const std::string type(whole.begin() + 4, whole.begin() + 8);
        const ByteView inside = ByteView(whole).subspan(8, size - 8);
        // Children are rewritten before their container is handed over, so a change to a container
        // sees them in their new form and its header is written with the final size.
        Bytes body = kContainers.contains(type) ? rewriteBoxes(inside, change) : Bytes(inside.begin(), inside.end());
        change(type, body);
        Bytes header(8, 0);
        putBe32(header, 0, static_cast<std::uint32_t>(body.size() + 8));
        std::copy(type.begin(), type.end(), header.begin() + 4);
        out.insert(out.end(), header.begin(), header.end());
        out.insert(out.end(), body.begin(), body.end());
        at += size;
    }
    return out;
}

/// Widens the 32-bit fields at `offsets` (after the version and flags, in order) to 64 bits, as version 1 has them.
void widen(Bytes& body, std::initializer_list<std::size_t> offsets, bool signedFields = false) {
    // The first byte is the version. Each insertion moves what follows by four bytes, so the
    // offsets are those of version 0 and the shift makes up for it: 4, 8 and 16 become insertions
    // at 4, 12 and 24.
    body[0] = 1;
    std::size_t shift = 0;
    for (const std::size_t offset : offsets) {
        const std::size_t at = offset + shift;
        // A negative value is extended with 0xFF so that it stays the same number: -1 in 32 bits
        // becomes -1 in 64. For unsigned fields a set top bit is part of the value, and they are
        // extended with zeros.
        const bool negative = signedFields && (body[at] & 0x80);
        body.insert(body.begin() + static_cast<std::ptrdiff_t>(at), 4, negative ? 0xFF : 0x00);
        shift += 4;
    }
}

Bytes toVersionOne(ByteView file, bool addMehd) {
    return rewriteBoxes(file, [&](std::string_view type, Bytes& body) {
        // Only boxes of version 0 are widened. In a container this byte is the top byte of the
        // first child's size, which is 0 for a child below 16 MiB, so mvex gets through to its
        // branch.
        if (body.empty() || body[0] != 0)
            return;
        if (type == "mvhd" || type == "mdhd") {
            // Creation time, modification time and duration grow; the timescale at offset 12 stays
            // a 32-bit field and is therefore left out.
            widen(body, {4, 8, 16});
        } else if (type == "tkhd") {
            // The track id at 12 and the reserved word at 16 keep their width, so the duration to
            // widen is at 20.
            widen(body, {4, 8, 20});
        } else if (type == "elst") {
            const std::uint32_t count = be32(body, 4);
            std::initializer_list<std::size_t> none{};
            // Widens nothing but sets the version, which an edit list without entries needs as
            // well. The count has to be read before.
            widen(body, none);
            for (std::uint32_t i = count; i-- > 0;) // From the last entry, so that earlier offsets stay put.
                widen(body, {8 + 12 * i, 8 + 12 * i + 4}, true);
        } else if (type == "mvex" && addMehd) {
            // Built with its header, as it goes into the container as a child. The 64-bit duration
            // takes bytes 12 to 19, so a small value goes into the lower word at 16.
            Bytes mehd = {0, 0, 0, 20, 'm', 'e', 'h', 'd', 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
            putBe32(mehd, 16, 4000); // ms, the movie's timescale
            body.insert(body.begin(), mehd.begin(), mehd.end());
        }
    });
}

/// The clip with a picture track that claims a thousand million samples of one size, each lasting one unit.
Bytes countlessPictures() {
    bool sizes = false, times = false;
    return rewriteBoxes(fileBytes(makeMp4(mp4Clips().front())), [&](std::string_view type, Bytes& body) {
        constexpr std::uint32_t kCount = 1u << 30;
        // The flags let only the first box of each type be replaced, so the sound track keeps its
        // own. The count of 2^30 has 0x40 as its first byte and zeros after it; both boxes must
        // claim the same number of samples.
        if (type == "stsz" && !std::exchange(sizes, true))
            body = {0, 0, 0, 0, 0, 0, 0, 100, kCount >> 24, 0, 0, 0};
        if (type == "stts" && !std::exchange(times, true))
            body = {0, 0, 0, 0, 0, 0, 0, 1, kCount >> 24, 0, 0, 0, 0, 0, 0, 1};
    });
}

TEST(Mp4Malformed, AKeyFrameTableIsBuiltOnlyWhereTheSampleSizeBoxListsEverySample) {
    // Of an input of unknown length every count is believed: a table of a duration a sample must still not be built
    // for a thousand million samples that one size in a box of 20 bytes claims.
    const auto keyFrameTable = [](Bytes file, SpliterKeyFrameTable& table) {
        WithoutLength input(std::move(file));
        DemuxedFile demuxed(input);
        EXPECT_EQ(demuxed.opened, QM2_OK);
        // The table is filled while the demuxer exists, but it is looked at after the demuxer is
        // gone. The checks below therefore use only its two counts.
        table = {1};
        std::uint32_t size = sizeof(table);
        return demuxed.format.pfSpliterGetConfig(demuxed.handle, SPLITER_CFG_KEYFRAME_TABLE, &table, &size);
    };
    SpliterKeyFrameTable table;
    EXPECT_EQ(keyFrameTable(countlessPictures(), table), QERR_UNSUPPORTED);
    // A file that lists its samples keeps its table, of unknown length too.
    ASSERT_EQ(keyFrameTable(fileBytes(makeMp4(mp4Clips().front())), table), QM2_OK);
    EXPECT_EQ(table.sampleCount, 75u);
    EXPECT_EQ(table.count, 3u);
}

TEST(CPullLocalParser, MakesRoomForAFrameOfAtMost64MiBWhateverTheFileDeclares) {
    // The first picture claims a gigabyte.
    const Bytes file = rewriteBoxes(fileBytes(makeMp4(mp4Clips().front())), [](std::string_view type, Bytes& body) {
        // A common sample size of 0 means that the sizes are listed from byte 12 on; only then is
        // there a first entry to overwrite. The condition applies to any track, so a sound track
        // that lists its sizes gets the same claim.
        if (type == "stsz" && be32(body, 4) == 0)
            putBe32(body, 12, 1u << 30);
    });
    MemoryInput input(file);
    CPullLocalParser parser;
    ASSERT_EQ(parser.Open(input), QM2_OK);
    EXPECT_TRUE(parser.firstFrame(CPullLocalParser::Track::Video).empty());
    // The capacity is checked and not the size, since an empty vector could still hold on to a
    // gigabyte.
    EXPECT_LE(parser.firstFrame(CPullLocalParser::Track::Video).capacity(), kMaxFrameSize);
}

/// The fragmented clip, the first `traf` of each of its first `tracks` tracks made of `runs` runs that list no field a
/// sample, each of `samples` key frames of one byte.
Bytes manyRunsOfDefaultSamples(std::uint32_t runs, std::uint32_t samples, std::uint32_t tracks = 1) {
    // Remembers which tracks have had their traf replaced, so that later fragments of the same
    // track stay as they were.
    std::set<std::uint32_t> done;
    return rewriteBoxes(fileBytes(makeMp4(mp4Clips().at(5))), [&](std::string_view type, Bytes& body) {
        // The first child of a traf is its tfhd: eight bytes of header and four of version and
        // flags put the track id at byte 12.
        const std::uint32_t track = type == "traf" ? be32(body, 12) : 0;
        if (track == 0 || track > tracks || !done.insert(track).second)
            return;
        // Data from the moof on; a duration of 512, a size of 1 and the flags of a key frame for every sample.
        Bytes tfhd = {0, 2, 0, 0x38, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1, 2, 0, 0, 0};
        putBe32(tfhd, 4, track);
        body = boxOf("tfhd", tfhd);
        // With no flags set, a run consists of the count alone and takes 16 bytes with its header,
        // whatever number of samples it claims. That is what makes a huge claim cheap to write.
        Bytes trun(8, 0);
        putBe32(trun, 4, samples);
        for (std::uint32_t i = 0; i < runs; ++i) {
            const Bytes box = boxOf("trun", trun);
            body.insert(body.end(), box.begin(), box.end());
        }
    });
}

TEST(Mp4Malformed, TheRunsOfATrafTogetherClaimNoMoreSamplesThanTheInputHolds) {
    // Each run fits the input alone; the samples of a traf are loaded together, so together they must fit too.
    constexpr std::uint32_t kMostSamplesOfUnknownInput = 300 * 3600;
    // This is the length of the clip before the change, while the finished file differs a little
    // from it. The cases claim half and ten times that length, so the difference does not decide
    // the outcome.
    const auto length = static_cast<std::uint32_t>(fileBytes(makeMp4(mp4Clips().at(5))).size());
    const struct {
        const char* what;
        bool lengthKnown;
        std::uint32_t runs, samples;
        QM2Result opened;
    } kCases[] = {
        {"half the file's bytes", true, 4, length / 8, QM2_OK},
        {"ten times the file's bytes", true, 16, length * 5 / 8, MP4_ERR_BAD_FILE},
        {"an hour at 300 pictures a second, of unknown length", false, 2, kMostSamplesOfUnknownInput / 2, QM2_OK},
        {"twice as many, of unknown length", false, 2, kMostSamplesOfUnknownInput, MP4_ERR_BAD_FILE},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        Bytes file = manyRunsOfDefaultSamples(c.runs, c.samples);
        std::unique_ptr<ISplitterIoInterface> input;
        if (c.lengthKnown)
            input = std::make_unique<MemoryInput>(std::move(file));
        else
            input = std::make_unique<WithoutLength>(std::move(file));
        DemuxedFile demuxed(*input);
        EXPECT_EQ(demuxed.opened, c.opened);
        if (demuxed.opened != QM2_OK || !c.lengthKnown)
            continue;
        ASSERT_EQ(demuxed.readAll(), QM2_OK);
        // At least as many and not exactly as many, because the later fragments of the track add
        // their own samples.
        EXPECT_GE(demuxed.tracks[1].size(), std::size_t{c.runs} * c.samples) << "every sample of the traf is read";
    }
}

TEST(Mp4Malformed, TheRunsThatTheTracksHoldLoadedTogetherClaimNoMoreSamplesThanTheInputHolds) {
    // The first traf of each track claims two thirds of what the input can hold: each fits alone, both do not.
    constexpr std::uint64_t kMostSamplesOfUnknownInput = 300 * 3600;
    const std::uint64_t length = fileBytes(makeMp4(mp4Clips().at(5))).size();
    for (const bool lengthKnown : {true, false}) {
        SCOPED_TRACE(lengthKnown ? "of known length" : "of unknown length");
        const std::uint64_t most = lengthKnown ? length : kMostSamplesOfUnknownInput;
        // Two thirds for each of two tracks make four thirds of the limit. For unknown length that
        // is 720,000 samples each, 1,440,000 together against 1,080,000.
        Bytes file = manyRunsOfDefaultSamples(1, static_cast<std::uint32_t>(most * 2 / 3), 2);
        std::unique_ptr<ISplitterIoInterface> input;
        if (lengthKnown)
            input = std::make_unique<MemoryInput>(std::move(file));
        else
            input = std::make_unique<WithoutLength>(std::move(file));
        DemuxedFile demuxed(*input);
        ASSERT_EQ(demuxed.opened, QM2_OK);
        const std::vector<Mp4Track>& tracks = demuxed.handle->tracks;
        // Finding where a time lies loads a run on the way; the track once kept its room.
        for (std::uint32_t id = 1; id <= 2; ++id) {
            SpliterOffsetQuery offset{id, 700};
            std::uint32_t size = sizeof(offset);
            demuxed.format.pfSpliterGetConfig(demuxed.handle, SPLITER_CFG_OFFSET_OF_TIME, &offset, &size);
            // A capacity of zero shows that the memory itself was given back; clearing the vector
            // would leave it reserved and the two tracks together over the limit.
            EXPECT_EQ(tracks[id - 1].run.offsets.capacity(), 0u);
        }
        // The first packet is chosen from a sample of each track, so each loads its run.
        Bytes buffer(1 << 16);
        SpliterFrameInfo frame;
        std::uint32_t id = 0;
        demuxed.format.pfSpliterReadPacket(demuxed.handle, &id, buffer.data(),
                                           static_cast<std::uint32_t>(buffer.size()), &frame);
        EXPECT_GT(tracks[0].run.count, 0u);
        // The first track does have a run loaded, so the sum stays within the limit because the
        // other one is held back, not because nothing was loaded. The sum is taken in 64 bits so
        // that it cannot wrap.
        EXPECT_LE(std::uint64_t{tracks[0].run.count} + tracks[1].run.count, most);
    }
}

struct Described {
    std::uint32_t videoMs = 0, audioMs = 0, width = 0, rotation = 0;
    SpliterMovieTimes times;
};

Described describe(DemuxedFile& demuxed) {
    Described d;
    SpliterVideoInfo video;
    SpliterAudioInfo audio;
    EXPECT_EQ(demuxed.format.pfSpliterGetTrackInfo(demuxed.handle, 1, &video, sizeof(video)), QM2_OK);
    EXPECT_EQ(demuxed.format.pfSpliterGetTrackInfo(demuxed.handle, 2, &audio, sizeof(audio)), QM2_OK);
    SpliterTrackValue rotation{1};
    std::uint32_t size = sizeof(rotation);
    EXPECT_EQ(demuxed.format.pfSpliterGetConfig(demuxed.handle, SPLITER_CFG_ROTATION, &rotation, &size), QM2_OK);
    size = sizeof(d.times);
    demuxed.format.pfSpliterGetConfig(demuxed.handle, SPLITER_CFG_MOVIE_TIMES, &d.times, &size);
    d.videoMs = video.durationMs;
    d.audioMs = audio.durationMs;
    d.width = video.width;
    d.rotation = rotation.value;
    return d;
}

TEST(Mp4Reader, ReadsHeadersOfVersionOneAsTheyAreLaidOut) {
    for (const Mp4Clip& clip : {mp4Clips().at(1), mp4Clips().at(5)}) { // moov last; fragmented
        SCOPED_TRACE(clip.name);
        const Bytes plain = fileBytes(makeMp4(clip));
        const fs::path wide = test::scratchFile(".mp4");
        // Only the fragmented clip gets the extra duration box. Its 4000 ms differ from the length
        // of the clip, so the check below can tell that the box was read.
        const Bytes widened = toVersionOne(plain, clip.fragmented);
        zr::writeFile(wide, std::string(widened.begin(), widened.end()));
        ASSERT_NE(tracedLinesWith(wide, {"version = 1", "ctype"}), 0u);
        expectFileAgrees(wide, clip.codec);

        // The plain and the widened file are opened side by side and described by the same
        // function, so any field read from the wrong offset shows as a difference.
        MemoryInput before(plain), after(widened);
        DemuxedFile was(before), is(after);
        const Described expected = describe(was), got = describe(is);
        EXPECT_EQ(got.videoMs, clip.fragmented ? 4000u : expected.videoMs) << "the fragments' duration from mehd";
        EXPECT_EQ(got.audioMs, clip.fragmented ? 4000u : expected.audioMs);
        EXPECT_EQ(got.width, expected.width);
        EXPECT_EQ(got.rotation, 0u) << "the matrix read from its place";
        EXPECT_EQ(got.times.creation, expected.times.creation);
        EXPECT_EQ(got.times.modification, expected.times.modification);
    }
}

TEST(Mp4Reader, MatchesFragmentsToTracksByTheirTrackId) {
    // The same fragmented file, its picture track named 2 and its sound 1 while the boxes keep their order.
    const Mp4Clip& clip = mp4Clips().at(5);
    const auto swap = [](Bytes& body, std::size_t at) {
        const std::uint32_t id = be32(body, at);
        // Turns 1 into 2 and 2 into 1 and leaves any other id alone.
        if (id == 1 || id == 2)
            putBe32(body, at, 3 - id);
    };
    const Bytes swapped = rewriteBoxes(fileBytes(makeMp4(clip)), [&](std::string_view type, Bytes& body) {
        // The id follows two time fields, which take eight bytes in version 0 and sixteen in
        // version 1, so it is at 12 or at 20. The boxes are not reordered, so a demuxer that
        // paired fragments with tracks by position would give sound to the picture track.
        if (type == "tkhd")
            swap(body, body[0] == 1 ? 20 : 12);
        else if (type == "trex" || type == "tfhd")
            swap(body, 4);
    });
    const fs::path path = test::scratchFile(".mp4");
    zr::writeFile(path, std::string(swapped.begin(), swapped.end()));
    expectFileAgrees(path, clip.codec);
}

TEST(Mp4Reader, LoadsTheRunOfOneTrackWithoutTouchingAnother) {
    // The first moof's two trafs made one, of the same size so that no sample moves. Each load of it for one track
    // once added its samples of the other track to whatever run that track had loaded.
    const Bytes plain = fileBytes(makeMp4(mp4Clips().at(5)));
    bool done = false;
    const Bytes merged = rewriteBoxes(plain, [&](std::string_view type, Bytes& body) {
        // The flag is only flipped for a moof, so exactly the first one is merged. The type is
        // tested first for that reason.
        if (type != "moof" || std::exchange(done, true))
            return;
        Bytes others, traf;
        for (std::size_t at = 0; at + 8 <= body.size(); at += be32(body, at)) {
            const auto box = ByteView(body).subspan(at, be32(body, at));
            if (std::string_view(reinterpret_cast<const char*>(box.data()) + 4, 4) == "traf")
                traf.insert(traf.end(), box.begin() + 8, box.end());
            else
                others.insert(others.end(), box.begin(), box.end());
        }
        // Joining two boxes saves one header of eight bytes, and an empty free box puts them back.
        // Boxes of 100 and 80 bytes leave bodies of 92 and 72; with 8 for the free box and 8 for
        // the one header that is 180 again. Otherwise the samples behind the moof would move.
        const Bytes free = boxOf("free", {});
        traf.insert(traf.end(), free.begin(), free.end());
        body = others;
        const Bytes one = boxOf("traf", traf);
        body.insert(body.end(), one.begin(), one.end());
    });
    ASSERT_EQ(merged.size(), plain.size());
    // Starts both tracks from zero, whatever the seeks before have done, and puts all frames into
    // one list with their data, so that one comparison covers everything.
    const auto read = [](DemuxedFile& demuxed) {
        seekTo(demuxed, 1, 0);
        seekTo(demuxed, 2, 0);
        EXPECT_EQ(demuxed.readAll(), QM2_OK);
        std::vector<std::tuple<std::uint32_t, Bytes, std::uint32_t, bool>> frames;
        for (const auto& [track, each] : demuxed.tracks) {
            for (const Frame& frame : each)
                frames.emplace_back(track, frame.data, frame.startMs, frame.key);
        }
        return frames;
    };
    MemoryInput plainInput(plain), mergedInput(merged);
    DemuxedFile expected(plainInput), demuxed(mergedInput);
    ASSERT_EQ(demuxed.opened, QM2_OK);
    // The pictures of the second fragment loaded, the sound goes back and forth over the merged traf.
    seekTo(demuxed, 1, 1500);
    const std::uint32_t pictures = demuxed.handle->tracks[0].run.count;
    for (int i = 0; i < 20; ++i) {
        // The merged traf belongs to the first fragment, so going back to 0 loads it and going on
        // to 1500 leaves it again: twenty loads for the sound while the picture track holds its
        // run. Samples added by mistake would pile up in the count checked below.
        seekTo(demuxed, 2, 0);
        seekTo(demuxed, 2, 1500);
    }
    EXPECT_EQ(demuxed.handle->tracks[0].run.count, pictures);
    EXPECT_TRUE(read(demuxed) == read(expected));
}

TEST(Mp4Reader, AnswersTheNextKeyFrameOfAFragmentWithoutMovingItsRead) {
    // Fragments of two seconds with a key frame every ten pictures, so that the next key frame lies in the run loaded.
    constexpr std::uint32_t kPictureMs = 40, kGroup = 10, kPictures = 100;
    const fs::path path = test::ffmpegMake({"-f", "lavfi", "-i", "testsrc2=rate=25:size=64x48", "-t", "4", "-c:v",
                                            "libx264", "-preset", "ultrafast", "-threads", "1", "-g", "10", "-movflags",
                                            "+empty_moov+default_base_moof", "-frag_duration", "2000000"},
                                           ".mp4");
    OpenFile file(path);
    DemuxedFile demuxed(file.input);
    ASSERT_EQ(demuxed.opened, QM2_OK);
    // Each picture as read, with the key frame that the track answers after it: the one after the group that the next
    // picture begins or lies in, none after the last group.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> read, expected;
    Bytes buffer(1 << 16);
    for (SpliterFrameInfo frame;
         demuxed.format.pfSpliterReadFrame(demuxed.handle, 1, buffer.data(), static_cast<std::uint32_t>(buffer.size()),
                                           &frame) == QM2_OK;) {
        SpliterTrackTime next{1};
        std::uint32_t size = sizeof(next);
        // A refusal is recorded as 0, which no next key frame can have as its time, and stands for
        // the last group, after which there is none.
        if (demuxed.format.pfSpliterGetConfig(demuxed.handle, SPLITER_CFG_NEXT_KEYFRAME, &next, &size) != QM2_OK)
            next.timeMs = 0;
        read.emplace_back(frame.dwStartTime, next.timeMs);
    }
    for (std::uint32_t i = 0; i < kPictures; ++i) {
        // After picture 0 the next key frame is 10, at 400 ms. After picture 9 the next one read
        // is 10 itself, so the answer is already 20, at 800 ms. After picture 89 the sum gives
        // 100, which does not exist, and 0 is expected.
        const std::uint32_t key = ((i + 1) / kGroup + 1) * kGroup;
        expected.emplace_back(i * kPictureMs, key < kPictures ? key * kPictureMs : 0);
    }
    // The start times are part of the comparison, so a query that moved the read position would
    // show as skipped or repeated pictures.
    EXPECT_EQ(read, expected);
}

TEST(Mp4Reader, HandsOutPacketsInTheOrderTheyLieInTheFile) {
    for (const Mp4Clip& clip : {mp4Clips().at(0), mp4Clips().at(5), mp4Clips().at(6)}) {
        SCOPED_TRACE(clip.name);
        const fs::path path = makeMp4(clip);
        // ffprobe's packets by their place in the file: which stream each belongs to.
        std::vector<std::pair<std::uint64_t, std::uint32_t>> placed;
        std::istringstream lines(test::outputOf(
            {"ffprobe", "-v", "error", "-show_entries", "packet=stream_index,pos", "-of", "csv=p=0", path.string()}));
        for (std::string line; std::getline(lines, line);) {
            const auto comma = line.find(',');
            if (comma == std::string::npos)
                continue; // the blank line after a packet with side data
            // The line holds the stream and then the position, and the pair is stored the other
            // way round so that sorting goes by position. A line of "1,4096" becomes position 4096
            // of track 2.
            placed.emplace_back(std::stoull(line.substr(comma + 1)), std::stoul(line.substr(0, comma)) + 1);
        }
        std::ranges::sort(placed);
        std::vector<std::uint32_t> expected;
        for (const auto& [position, track] : placed)
            expected.push_back(track);

        OpenFile file(path);
        DemuxedFile demuxed(file.input);
        std::vector<std::uint32_t> order;
        Bytes buffer(1 << 20);
        for (;;) {
            SpliterFrameInfo info;
            // Zero names no track, as ids start at 1; the call chooses the packet and writes back
            // which track it belongs to.
            std::uint32_t id = 0;
            if (demuxed.format.pfSpliterReadPacket(demuxed.handle, &id, buffer.data(),
                                                   static_cast<std::uint32_t>(buffer.size()), &info) != QM2_OK)
                break;
            order.push_back(id);
        }
        EXPECT_EQ(order, expected);
    }
}

TEST(Mp4Reader, ProbesTheFirstBoxesForAFileItReads) {
    // Makes a header only, with whatever size is asked for, so a box can claim more bytes than the
    // probe is given.
    const auto boxHead = [](std::uint32_t size, const char(&type)[5]) {
        Bytes bytes(8, 0);
        putBe32(bytes, 0, size);
        std::copy_n(type, 4, bytes.begin() + 4);
        return bytes;
    };
    const auto joined = [](Bytes first, const Bytes& second) {
        first.insert(first.end(), second.begin(), second.end());
        return first;
    };
    Bytes skipped = boxHead(100, "skip");
    skipped.resize(100);
    struct Case {
        const char* what;
        Bytes bytes;
        QM2Result result;
        std::uint32_t count; ///< Written back when more is needed.
    };
    const Case cases[] = {
        {"mdat first", boxHead(16, "mdat"), QM2_OK, 0},
        {"free first", boxHead(16, "free"), QERR_UNSUPPORTED, 0},
        {"a skip box of 100 bytes, 50 of them there", Bytes(skipped.begin(), skipped.begin() + 50),
         QERR_BUFFER_UNDERFLOW, 108},
        {"a skip box, then ftyp", joined(skipped, boxHead(16, "ftyp")), QM2_OK, 0},
        {"a skip box that claims what no count can hold", boxHead(0xFFFFFFFC, "skip"), QERR_UNSUPPORTED, 0},
        {"a skip box shorter than its header", joined(boxHead(4, "skip"), boxHead(16, "ftyp")), QERR_UNSUPPORTED, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The count goes in as the number of bytes available and comes back as the number needed,
        // which is why it is a fresh variable for each case.
        auto count = static_cast<std::uint32_t>(c.bytes.size());
        EXPECT_EQ(Mp4SpliterFormat().pfSpliterProbe(c.bytes.data(), &count), c.result);
        if (c.result == QERR_BUFFER_UNDERFLOW) {
            EXPECT_EQ(count, c.count);
        }
    }
}

TEST(Mp4Reader, TellsAPictureTracksRotationFromItsMatrix) {
    const Bytes plain = fileBytes(makeMp4(mp4Clips().at(1))); // moov last, so that its growth moves no sample
    struct Case {
        std::int32_t a, b, c, d;
        QM2Result result;
        std::uint32_t degrees;
    };
    // The matrix entries are fixed-point numbers with 16 bits for the fraction, so this is 1.0.
    // The last case below mirrors the picture; no rotation gives that, so no angle may be
    // answered.
    constexpr std::int32_t kOne = 0x10000;
    for (const Case& c :
         {Case{kOne, 0, 0, kOne, QM2_OK, 0}, Case{0, kOne, -kOne, 0, QM2_OK, 90}, Case{-kOne, 0, 0, -kOne, QM2_OK, 180},
          Case{0, -kOne, kOne, 0, QM2_OK, 270}, Case{-kOne, 0, 0, kOne, QERR_UNSUPPORTED, 0}}) {
        SCOPED_TRACE(c.degrees);
        bool first = true;
        const Bytes turned = rewriteBoxes(plain, [&](std::string_view type, Bytes& body) {
            // Only the first track header is changed, that of the picture track. The flag is read
            // and cleared after the type has matched, so other boxes do not use it up.
            if (type != "tkhd" || !std::exchange(first, false))
                return;
            // The matrix is 12 bytes further on in version 1, where three fields are 64 bits wide.
            // Its rows have three entries each, so the second row starts at 12 and the word at 8
            // is left alone.
            const std::size_t matrix = body[0] == 1 ? 52 : 40;
            putBe32(body, matrix, static_cast<std::uint32_t>(c.a));
            putBe32(body, matrix + 4, static_cast<std::uint32_t>(c.b));
            putBe32(body, matrix + 12, static_cast<std::uint32_t>(c.c));
            putBe32(body, matrix + 16, static_cast<std::uint32_t>(c.d));
        });
        MemoryInput input(turned);
        DemuxedFile demuxed(input);
        ASSERT_EQ(demuxed.opened, QM2_OK);
        SpliterTrackValue rotation{1};
        std::uint32_t size = sizeof(rotation);
        EXPECT_EQ(demuxed.format.pfSpliterGetConfig(demuxed.handle, SPLITER_CFG_ROTATION, &rotation, &size), c.result);
        if (c.result == QM2_OK) {
            EXPECT_EQ(rotation.value, c.degrees);
        }
    }
}

TEST(Mp4Reader, CutsUncompressedSoundIntoFramesOf1024Samples) {
    const fs::path path = test::ffmpegMake(
        {"-f", "lavfi", "-i", "sine=440:sample_rate=8000", "-ac", "2", "-t", "1.5", "-c:a", "pcm_s16le", "-f", "mov"},
        ".mov");
    OpenFile file(path);
    DemuxedFile demuxed(file.input);
    ASSERT_EQ(demuxed.opened, QM2_OK);
    ASSERT_EQ(demuxed.readAll(), QM2_OK);
    const std::vector<Frame>& frames = demuxed.tracks[1];
    ASSERT_FALSE(frames.empty());
    // The last frame is left out because it is shorter: 1.5 seconds are 12,000 samples, which make
    // eleven frames of 1024 and one of 736. A full frame lasts 1024 / 8000 s, or 128 ms.
    for (std::size_t i = 0; i + 1 < frames.size(); ++i) {
        EXPECT_EQ(frames[i].data.size(), 4096u) << "1024 samples of two 16-bit channels; frame " << i;
        EXPECT_EQ(frames[i].startMs, 128 * i);
        EXPECT_EQ(frames[i].spanMs, 128u);
    }
    // The bytes are the sound as ffmpeg copies it out, whole and in order.
    Bytes ours;
    for (const Frame& frame : frames)
        ours.insert(ours.end(), frame.data.begin(), frame.data.end());
    const std::string copied =
        test::outputOf({"ffmpeg", "-v", "error", "-i", path.string(), "-c", "copy", "-f", "s16le", "-"});
    // 12,000 samples of four bytes make 48,000; this is where the short last frame is accounted
    // for.
    EXPECT_EQ(ours.size(), 1.5 * 8000 * 4);
    EXPECT_TRUE(ours == Bytes(copied.begin(), copied.end()));
}

// ---- The pull parser on its own ----

struct Pulled {
    FrameKind kind = FrameKind::Video;
    std::uint32_t startMs = 0;
    bool key = false;
    std::optional<std::uint32_t> lostAtMs;
};

/// Feeds a whole file to the pull parser and takes every frame it hands out until it has nothing more.
std::vector<Pulled> pullAll(CPullParser& parser, const Bytes& file, ParserOpenParam param) {
    // Drives the parser in the order it needs: set up, total length, first data, open, then reads.
    // Data is fed again after each attempt that may have made room, since the file can be larger
    // than the parser's buffer.
    EXPECT_EQ(parser.Initialization(param), QM2_OK);
    parser.setTotalLength(static_cast<std::int64_t>(file.size()));
    std::size_t fed = 0;
    const auto feed = [&] {
        while (fed < file.size()) {
            // The parser lends its own free room, which may be smaller than what is left of the
            // file; only what was copied is committed. No room at all ends the feeding for now,
            // and the next call goes on from the same place.
            const std::span<std::uint8_t> room = parser.writeBuffer();
            const std::size_t count = std::min(room.size(), file.size() - fed);
            if (count == 0)
                return;
            std::copy_n(file.begin() + static_cast<std::ptrdiff_t>(fed), count, room.begin());
            parser.commit(count);
            fed += count;
        }
        // Reached only once the whole file has been handed over, so the parser is not told of an
        // end while data is still waiting.
        parser.Flush();
    };
    feed();
    QM2Result opened = QERR_HTTP_DATA_NOT_READY;
    // Opening may need more data than fits at first, so "not ready" is answered with more data and
    // another try. The limit of a hundred keeps a parser that never gets ready from hanging the
    // test.
    for (int attempt = 0; attempt < 100 && opened == QERR_HTTP_DATA_NOT_READY; ++attempt) {
        opened = parser.Open();
        feed();
    }
    EXPECT_EQ(opened, QM2_OK);
    std::vector<Pulled> frames;
    // Frames dropped while waiting, and the end, both answer "not yet"; a long run of them with all fed is the end.
    for (int idle = 0; idle < 1000;) {
        ParsedFrame frame;
        const QM2Result result = parser.ReadFrame(frame);
        if (result == QM2_OK) {
            frames.push_back({frame.kind, frame.startMs, frame.sync != 0, frame.lostAtMs});
            idle = 0;
        } else if (result == QERR_HTTP_DATA_NOT_READY) {
            ++idle;
            feed();
        } else {
            break;
        }
    }
    return frames;
}

std::vector<Pulled> pullAll(const Bytes& file, ParserOpenParam param) {
    CPullParser parser;
    return pullAll(parser, file, param);
}

TEST(CPullParser, TakesASoundWhoseCodecIsUnnamedToHoldASecondOfSamplesAFrame) {
    // A-law whose sample entry is renamed to a format that no codec answers.
    const Bytes alaw = fileBytes(
        test::ffmpegMake({"-f", "lavfi", "-i", "sine=440:sample_rate=8000:duration=1", "-c:a", "pcm_alaw"}, ".mov"));
    const Bytes file = rewriteBoxes(alaw, [](std::string_view type, Bytes& body) {
        // The body starts with version, flags and the entry count; the first entry follows with
        // its size at 8 and its format at 12. Only the name changes, so the sound is still
        // described in full.
        if (type == "stsd")
            putBe32(body, 12, 0x7A7A7A7A);
    });
    CPullParser parser;
    const std::vector<Pulled> frames = pullAll(parser, file, {});
    ASSERT_FALSE(frames.empty());
    ASSERT_TRUE(parser.audio());
    EXPECT_EQ(parser.audio()->codec, 0u);
    // One second of uncompressed sound: 8000 samples of one channel with 16 bits would give 16,000
    // bytes. The codec of 0 checked above is what stands for an unnamed format.
    EXPECT_EQ(parser.audio()->maxFrameSize, 8000u * parser.audio()->channels * parser.audio()->bitsPerSample / 8);
    EXPECT_GT(parser.audio()->maxFrameSize, 0u);
}

TEST(CPullParser, MarksAGapInTheSound) {
    const fs::path path = test::ffmpegMake({"-f", "lavfi", "-i", "sine=440:sample_rate=16000:duration=2", "-af",
                                            "asetpts='if(gte(T,1),PTS+6/TB,PTS)'", "-c:a", "aac", "-b:a", "32k"},
                                           ".mp4");
    const std::vector<Pulled> frames = pullAll(fileBytes(path), {});
    ASSERT_FALSE(frames.empty());
    std::vector<std::uint32_t> gaps;
    // Starts at the second frame, since a gap is measured from the frame before. The time stamps
    // jump by six seconds from the first second on, and the distance between the two starts also
    // includes the earlier frame's own length, so it is more than 6000 ms.
    for (std::size_t i = 1; i < frames.size(); ++i) {
        if (frames[i].lostAtMs)
            gaps.push_back(frames[i].startMs - frames[i - 1].startMs);
    }
    ASSERT_EQ(gaps.size(), 1u) << "only the frame after the six seconds of silence";
    EXPECT_GT(gaps[0], 6000u);
}

TEST(CPullParser, WaitsForTheFirstKeyFrameWhenAsked) {
    // The picture track of a file whose first picture is no key frame any more: its sync table loses its first entry.
    const Bytes plain = fileBytes(test::ffmpegMake({"-f", "lavfi", "-i", "testsrc2=rate=25:size=64x48", "-t", "3",
                                                    "-c:v", "libx264", "-preset", "ultrafast", "-g", "25", "-bf", "0"},
                                                   ".mp4"));
    const Bytes file = rewriteBoxes(plain, [](std::string_view type, Bytes& body) {
        // Lowers the count by one and cuts out the first entry, bytes 8 to 11. With a key frame
        // every 25 pictures the table held 1, 26 and 51 and now holds 26 and 51.
        if (type == "stss") {
            putBe32(body, 4, be32(body, 4) - 1);
            body.erase(body.begin() + 8, body.begin() + 12);
        }
    });
    for (const bool waits : {false, true}) {
        SCOPED_TRACE(waits);
        ParserOpenParam param;
        param.waitsForKeyFrame = waits;
        const std::vector<Pulled> frames = pullAll(file, param);
        ASSERT_FALSE(frames.empty());
        // Three seconds are 75 pictures. A parser that waits drops the first 25, which come before
        // the first key frame left, and begins with picture 25 at 1000 ms.
        EXPECT_EQ(frames.size(), waits ? 50u : 75u);
        EXPECT_EQ(frames.front().startMs, waits ? 1000u : 0u);
        EXPECT_EQ(frames.front().key, waits);
    }
    // A normal source asks for the wait when it is a unit of a spliced timeline, and only then.
    const fs::path path = test::scratchFile(".mp4");
    zr::writeFile(path, std::string(file.begin(), file.end()));
    for (const bool unit : {false, true}) {
        SCOPED_TRACE(unit ? "a unit of a timeline" : "a file on its own");
        CNormalSource source(st_LocalFilePath);
        source.SetGlobalConfig({});
        // The source is placed before it is opened, as the wait has to be known when the reading
        // starts.
        if (unit)
            source.placeOnTimeline(0, std::nullopt);
        ASSERT_TRUE(isAccepted(source.Open(path.string())));
        std::vector<Frame> pictures;
        ASSERT_TRUE(readPicturesToEnd(source, pictures));
        source.Close();
        ASSERT_EQ(pictures.size(), unit ? 50u : 75u);
        // Although the unit is placed at time 0, its first picture keeps the time 1000 that it has
        // in the file; the dropped second is not closed up.
        EXPECT_EQ(pictures.front().startMs, unit ? 1000u : 0u);
    }
}

} // namespace
} // namespace intake::testing
