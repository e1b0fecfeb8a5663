/*
 * Drives an output stream against a scripted module hub: a test lists the frames, events and
 * failures to be delivered, opens a clip, and compares the sound, times and results that come out.
 * The first and last tests need no stream: they check the classes of URLs, and the verdicts of
 * capability files on H.264 streams made with ffmpeg.
 */
#include "ScriptedPlugins.h"
#include "engine/plugins/ReelCore/stream/HardwareCapabilities.h"
#include "engine/plugins/ReelCore/stream/UrlClass.h"
#include "tests/support/Environment.h"
#include "tests/support/Media.h"

#include <fstream>
#include <gmock/gmock.h>

namespace {

struct Sound {
    QM2Result result;
    uint32_t timeMs, spanMs;
    std::string pcm;
};

// The buffer is the limit of the read, but only dwFrameSize bytes of it are kept, so a short read
// shows as a shorter string.
Sound readSound(IQM2MediaOutputStream& stream, uint32_t roomMs) {
    std::vector<uint8_t> buffer(roomMs * Script::kPcmBytesPerMs);
    QM2FrameInfo frame;
    const QM2Result result = stream.ReadAudioFrame(buffer, frame);
    return {result, frame.dwTimeStart, frame.dwTimeSpan, {buffer.begin(), buffer.begin() + frame.dwFrameSize}};
}

std::string pcm(uint32_t ms, char fill) {
    return Script::sound(0, ms, fill).data;
}

} // namespace

TEST(OutputStream, ClassifiesUrls) {
    const std::pair<const char*, UrlClass> cases[] = {
        {"HTTP://host/a.VDX?b=c", UrlClass::Vdx},
        {"ipcamera://https://host/a", UrlClass::Http},
        {"ipcamera://http://host/a", UrlClass::Camera},
        {"tcpliveview://tcphandle=7.vdx", UrlClass::Camera},
        {"/videos/a.sdp", UrlClass::Rtsp},
        {"http://host/a.sdp", UrlClass::Http},
        {"/videos/a.mp4", UrlClass::File},
        {"gopher://host", UrlClass::Unknown},
        {"a.b", UrlClass::Unknown},
    };
    for (const auto& [url, expected] : cases)
        EXPECT_EQ(GetProtocol(url), expected) << url;
}

TEST(OutputStream, RefusesWhatNoSplitterServesAndTakesNoAddressFromAUrl) {
    QM2ModuleHub script;
    const auto stream = makeStream(script);
    EXPECT_EQ(stream->Open("gopher://host"), QM2_ERR_UNKNOWN_PROTOCOL);
    // This scheme is known, unlike gopher, but the scripted hub has no splitter for it, hence the
    // different error.
    EXPECT_EQ(stream->Open("rtsp://host/a"), QM2_ERR_UNSUPPORTED);
    // The number must not be taken for the address of an object; likewise muxhandle=4096 below
    // must not arrive as a record callback.
    EXPECT_EQ(stream->Open("dtv://4096"), QM2_ERR_UNSUPPORTED);
    EXPECT_EQ(stream->Open("tcpliveview://tcphandle=1&muxhandle=4096"), QM2_OK);
    EXPECT_FALSE(script.settingsAtOpen.contains(QM2_CFG_SPLITER_RECORD_CALLBACK));
}

TEST(OutputStream, JoinsFramesAndFillsLossesWithSilence) {
    QM2ModuleHub script;
    script.audio = {Script::sound(0, 40, 'a'),
                    {QM2_ERR_SPLITER_FRAMES_LOST, 0, 40},
                    Script::sound(80, 1000, 'b')}; // larger than the stream's first input buffer
    const auto stream = makeStream(script);
    ASSERT_EQ(stream->Open("clip"), QM2_OK);

    const Sound first = readSound(*stream, 100);
    // Sound from 0 to 40 ms, a loss until 80 ms and 20 ms of the next frame fill the 100 ms; the
    // remaining 980 ms of that frame start at 100 ms.
    EXPECT_EQ(first.pcm, pcm(40, 'a') + pcm(40, 0) + pcm(20, 'b'));
    EXPECT_EQ(first.timeMs, 0);
    const Sound rest = readSound(*stream, 2000);
    EXPECT_EQ(rest.pcm, pcm(980, 'b'));
    EXPECT_EQ(rest.timeMs, 100);
    EXPECT_EQ(rest.spanMs, 980);
    EXPECT_EQ(readSound(*stream, 100).result, QM2_ERR_MEDIASTREAM_AUDIOEND);
}

TEST(OutputStream, FeedsItsDecoderWholeBlocksAndOutlivesAllButFatalErrors) {
    QM2ModuleHub script;
    script.audioInfo.dwAudioType = Script::kCodec;
    script.audio = {{QM2_OK, 0, 80, "aaaabb"},
                    {QM2_OK, 40, 40, "bb"},
                    {QM2_OK, 80, 20, "????"},
                    {QM2_OK, 100, 40, "cccc"},
                    {QM2_OK, 140, 40, "!!!!"}};
    const auto stream = makeStream(script);
    ASSERT_EQ(stream->Open("clip"), QM2_OK);

    EXPECT_EQ(readSound(*stream, 1000).pcm, pcm(40, 'a') + pcm(40, 'b') + pcm(20, 0) + pcm(40, 'c'));
    // The sound before the fatal block came out in the read above, so the error appears only now.
    EXPECT_EQ(readSound(*stream, 1000).result, QM2_ERR_MEDIACODEC_FATAL);
    EXPECT_EQ(configValue(*stream, QM2_CFG_MEDIASTREAM_CODECERRSET), QM2_CODECERR_AUDIO);
}

TEST(OutputStream, CutsTheSoundBeforeASeeksTarget) {
    QM2ModuleHub script;
    script.audioSeekLandsMs = 9200;
    script.audio = {Script::sound(9200, 500, 'a'), Script::sound(9700, 500, 'b')};
    const auto stream = makeStream(script);
    ASSERT_EQ(stream->Open("clip"), QM2_OK);
    ASSERT_EQ(stream->SeekAudio(10'000), QM2_OK);

    // The first frame ends at 9700 ms and is dropped whole. The second runs to 10 200 ms and loses
    // 300 ms, which leaves 200 ms from the target on.
    const Sound sound = readSound(*stream, 1000);
    EXPECT_EQ(sound.timeMs, 10'000);
    EXPECT_EQ(sound.pcm, pcm(200, 'b'));
}

TEST(OutputStream, ReportsEventsOnlyAfterTheSoundBeforeThem) {
    QM2ModuleHub script;
    script.audio = {Script::sound(0, 40, 'a'),
                    {QM2_ERR_SPLITER_TIMELINE_SPEED_CHANGED, 0, 4},
                    Script::sound(40, 40, 'b'),
                    {QM2_ERR_SPLITER_CODEINFO_CHANGED},
                    Script::sound(80, 40, 'c')};
    const auto stream = makeStream(script);
    ASSERT_EQ(stream->Open("clip"), QM2_OK);

    // There is room for 100 ms, but the read stops at 40 ms because an event follows.
    EXPECT_EQ(readSound(*stream, 100).pcm, pcm(40, 'a'));
    const Sound speed = readSound(*stream, 100);
    EXPECT_EQ(speed.result, QM2_ERR_SPLITER_TIMELINE_SPEED_CHANGED);
    EXPECT_EQ(speed.spanMs, 4);
    EXPECT_EQ(readSound(*stream, 100).pcm, pcm(40, 'b'));
    EXPECT_FALSE(stream->CanSeek());

    script.audioInfo.dwSamplingRate = 16'000;
    EXPECT_EQ(readSound(*stream, 100).result, QM2_ERR_MEDIACODEC_RESTART);
    // At 16 000 samples a second the bytes scripted as 40 ms last only 20 ms.
    EXPECT_EQ(readSound(*stream, 100).spanMs, 20);
}

TEST(OutputStream, ReplacesFailingHardwareUnlessTheCapabilityFileForbidsIt) {
    const auto file = test::scratchFile(".ini");
    for (const bool allowed : {true, false}) {
        std::ofstream(file) << "[Common]\nComponentRestrict=" << allowed << "\n";
        QM2ModuleHub script;
        script.hardwareFails = true;
        const auto stream = makeStream(script, true);
        stream->SetConfig({QM2_CFG_HWDECCAPMGR_CONFIG_FILE, file});
        ASSERT_EQ(stream->Open("clip"), QM2_OK);

        QM2Picture picture;
        QM2FrameTime time;
        // Open() succeeds either way; the failure surfaces in the first read, which reports an
        // error even when software takes over.
        EXPECT_EQ(stream->ReadVideoFrame(&picture, time),
                  allowed ? QM2_ERR_MEDIACODEC_SWITCHED_TO_SW : QM2_ERR_MEDIACODEC_NO_FALLBACK);
        EXPECT_EQ(stream->ReadVideoFrame(&picture, time) == QM2_OK, allowed);
        EXPECT_EQ(script.readers.back(), allowed ? fourcc::kSoftware : fourcc::kHardware);
    }
}

TEST(HardwareCapabilities, JudgesAStreamByItsSection) {
    using enum HardwareCapabilities::Verdict;
    const auto parameterSets = [](const std::string& profile, bool interlaced) {
        // The encoded picture stays 320x240 at level 3.1; the width under judgement is the one
        // passed beside these bytes.
        test::Command arguments{"-f",         "lavfi",   "-i",   "testsrc=s=320x240", "-frames:v", "1",
                                "-pix_fmt",   "yuv420p", "-c:v", "libx264",           "-level",    "3.1",
                                "-profile:v", profile};
        if (interlaced)
            arguments.insert(arguments.end(), {"-flags", "+ildct"});
        std::ifstream file(test::ffmpegMake(arguments, ".h264"));
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {});
    };
    // The limit in the file is 1280x720. Too wide a stream is refused under IniRestrict 2 but
    // accepted under 0, an interlaced one is refused even under 0, and a high profile stream
    // within the size is left to the reader.
    const struct {
        const char* profile;
        bool interlaced;
        uint32_t width;
        int restrict;
        HardwareCapabilities::Verdict expected;
    } cases[] = {
        {"main", false, 1280, 2, WithinLimits}, {"main", false, 1920, 2, Refuse}, {"main", false, 1920, 0, Accept},
        {"high", false, 1280, 2, AskTheReader}, {"main", true, 1280, 0, Refuse},
    };
    for (const auto& each : cases) {
        const auto file = test::scratchFile(".ini");
        std::ofstream(file) << "[Common]\nSupportDecCount=1\nIniRestrict=" << each.restrict
                            << "\n[Decoder0]\nType=" << fourcc::kH264
                            << "\nProfile=2\nbSupport=1\nMAXWidth=1280\nMAXHeight=720\nLevel=31\n";
        EXPECT_EQ(GetVDecCapFromConfigFile(file, {fourcc::kH264, 0, each.width, 720},
                                           parameterSets(each.profile, each.interlaced))
                      .verdict,
                  each.expected)
            << each.profile << (each.interlaced ? " interlaced" : "") << " at " << each.width;
    }
}
