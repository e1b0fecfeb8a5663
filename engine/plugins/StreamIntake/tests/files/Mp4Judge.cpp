/*
 * Produces MP4 files and gathers two independent packet lists from them, so that the demultiplexer
 * can be held against ffprobe. Clips come from ffmpeg command lines or from the client's own
 * muxer. probePackets parses ffprobe's listing by stream, DemuxedFile collects the demultiplexer's
 * frames by track, and expectAgree compares one list of each by position. DemuxedFile opens its
 * input in the constructor, so its opened result has to be checked before readAll or decoderConfig
 * uses the handle. MemoryInput stands in for a file where the bytes are already at hand.
 */
#include "Mp4Judge.h"
#include "base/CHandle.h"
#include "base/Text.h"
#include "engine/boxwriterhub/tests/Feed.h"
#include "tests/support/Process.h"

#include <gtest/gtest.h>

namespace intake::testing {
namespace fs = std::filesystem;

ProbedStreams probePackets(const fs::path& file) {
    ProbedStreams streams;
    const std::string text = test::outputOf({"ffprobe", "-v", "error", "-ignore_editlist", "1", "-show_entries",
                                             "packet=stream_index,pts_time,flags", "-of", "csv=p=0", file});
    for (const std::string_view line : zr::split(text, '\n')) {
        // A line such as "0,0.040000,K__" becomes a key packet at 40 ms in stream 0; lines with
        // fewer than three fields are passed over.
        const auto fields = zr::split(line, ',');
        if (fields.size() < 3)
            continue;
        streams[std::stoi(std::string(fields[0]))].push_back(
            {std::stod(std::string(fields[1])) * 1000, fields[2].find('K') != std::string_view::npos});
    }
    return streams;
}

void expectAgree(const std::vector<Frame>& ours, const std::vector<ProbedPacket>& judge, const std::string& what,
                 bool hasKeys) {
    // Unequal counts end this function, though not the calling test, so the loop can index both
    // lists with i.
    ASSERT_EQ(ours.size(), judge.size()) << what;
    std::size_t timeMisses = 0, keyMisses = 0;
    for (std::size_t i = 0; i < ours.size(); ++i) {
        timeMisses += std::abs(ours[i].startMs - judge[i].ms) >= 1.0;
        const bool keyMissed = hasKeys && ours[i].key != judge[i].key;
        keyMisses += keyMissed;
        // Details are printed when the total stands at one and this very packet raised it; later
        // misses show only in the totals below.
        if (timeMisses + keyMisses == 1 && (std::abs(ours[i].startMs - judge[i].ms) >= 1.0 || keyMissed))
            ADD_FAILURE() << what << ": packet " << i << " at " << ours[i].startMs << " key " << ours[i].key
                          << ", ffprobe " << judge[i].ms << " key " << judge[i].key;
    }
    EXPECT_EQ(timeMisses, 0u) << what;
    EXPECT_EQ(keyMisses, 0u) << what;
}

fs::path makeMp4(const Mp4Clip& clip) {
    return test::ffmpegMake(clip.arguments, ".mp4");
}

const std::vector<Mp4Clip>& mp4Clips() {
    using test::Command, test::operator+;
    static const Command kInputs{"-f", "lavfi", "-i", "testsrc2=rate=25:size=160x96",
                                 "-f", "lavfi", "-i", "sine=440:sample_rate=16000"};
    const auto x264 = [](const char* preset, const char* bFrames) {
        return Command{"-c:v",     "libx264", "-preset", preset, "-threads", "1",
                       "-pix_fmt", "yuv420p", "-g",      "25",   "-bf",      bFrames};
    };
    static const Command kAac{"-c:a", "aac", "-b:a", "32k"};
    // Entries that name no codec or flag take the defaults of Mp4Clip: H.264, not fragmented.
    // ManyChunks gets its numbers from 115 s of input: 50 pictures a second make 5750 packets, and
    // 48000 samples a second in AAC frames of 1024 make about 5390.
    static const std::vector<Mp4Clip> clips = {
        {"MoovFirst",
         kInputs + Command{"-t", "3"} + x264("ultrafast", "0") + kAac + Command{"-movflags", "+faststart"}},
        {"MoovLast", kInputs + Command{"-t", "3"} + x264("ultrafast", "0") + kAac},
        {"BFrames", kInputs + Command{"-t", "3"} + x264("fast", "3") + kAac},
        {"Hevc",
         kInputs +
             Command{"-t", "3", "-c:v", "libx265", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-x265-params",
                     "log-level=error:pools=1:keyint=25:bframes=2", "-tag:v", "hvc1"} +
             kAac,
         fourcc::kHevc},
        // One chunk per packet on both tracks: well over 5120 of them in each.
        {"ManyChunks", Command{"-f", "lavfi", "-i", "testsrc2=rate=50:size=64x48", "-f", "lavfi", "-i",
                               "sine=440:sample_rate=48000", "-t", "115"} +
                           x264("ultrafast", "0") +
                           Command{"-c:a", "aac", "-b:a", "16k", "-max_interleave_delta", "0"}},
        {"Fragmented",
         kInputs + Command{"-t", "4"} + x264("ultrafast", "0") + kAac +
             Command{"-movflags", "+frag_keyframe+empty_moov+default_base_moof"},
         fourcc::kH264, true},
        {"FragmentedBFrames",
         kInputs + Command{"-t", "4"} + x264("fast", "2") + kAac + Command{"-movflags", "+frag_keyframe+empty_moov"},
         fourcc::kH264, true},
    };
    return clips;
}

fs::path seventeenTracks() {
    test::Command arguments{"-f", "lavfi", "-i", "testsrc2=rate=10:size=32x32", "-t", "1"};
    // Every further map of the same input stream adds one more output track.
    for (int i = 0; i < 17; ++i)
        arguments.insert(arguments.end(), {"-map", "0:v"});
    arguments.insert(arguments.end(), {"-c:v", "libx264", "-preset", "ultrafast", "-threads", "1"});
    return test::ffmpegMake(arguments, ".mp4");
}

fs::path ourRecording() {
    // The static is filled by the first call, so later calls share one recording.
    static const fs::path file = [] {
        test::Feed feed({.frames = 75}, test::SoundKind::Adts);
        const fs::path target = test::scratchFolder() / "recording.mp4";
        using namespace trb;
        zr::CHandle<Mp4MuxManager, KX_mp4mux_proxy_uninit> handle{KX_mp4mux_proxy_init()};
        KX_mp4mux_proxy_setlibrary(handle.get(), target);
        KX_mp4mux_proxy_set_av_type(handle.get(), feed.audioType, trb::MuxVideoType::Other);
        const StreamDataCbEntry entry = KX_mp4mux_proxy_getcb(handle.get());
        // Both configurations go in before recording starts, and the frames only after it. The
        // first value tells picture from sound.
        entry({true, feed.videoConfig, false, 0, test::kPictureMs});
        entry({false, feed.audioConfig, false, 0, test::kPictureMs});
        KX_mp4mux_proxy_startrecord(handle.get());
        for (const test::Feed::Frame& frame : feed.frames)
            entry({frame.video, frame.data, frame.key, frame.timeMs, test::kPictureMs});
        return fs::path(KX_mp4mux_proxy_stoprecord(handle.get()));
    }();
    return file;
}

// The input is passed on by address, so it must outlive this object.
DemuxedFile::DemuxedFile(ISplitterIoInterface& input, mp4::SpliterIoCallbacks::Mode mode) : io{&input, mode} {
    opened = format.pfSpliterOpen(&io, mp4::kOpenAllTracks, &handle);
}

DemuxedFile::~DemuxedFile() {
    if (handle)
        format.pfSpliterClose(handle);
}

QM2Result DemuxedFile::readAll() {
    Bytes buffer(1 << 20);
    for (;;) {
        mp4::SpliterFrameInfo info;
        std::uint32_t id = 0;
        const QM2Result result =
            format.pfSpliterReadPacket(handle, &id, buffer.data(), static_cast<std::uint32_t>(buffer.size()), &info);
        // The packet did not fit, and info holds the size it needs. The buffer grows to that and
        // the read is repeated.
        if (result == QERR_BUFFER_OVERFLOW) {
            buffer.resize(info.dwFrameSize);
            continue;
        }
        if (result != QM2_OK)
            return result == SOURCE_ERR_DATAEND ? QM2_OK : result;
        // The payload is copied out because the next read overwrites the buffer.
        tracks[id].push_back(
            {{buffer.begin(), buffer.begin() + info.dwFrameSize}, info.dwStartTime, info.dwTimeSpan, info.dwSync != 0});
    }
}

Bytes DemuxedFile::decoderConfig(std::uint32_t track) const {
    // The track number goes in with the structure that brings back the pointer and length; a
    // failed call or a null pointer gives empty bytes.
    mp4::SpliterDecoderConfig config{track};
    std::uint32_t size = sizeof(config);
    if (format.pfSpliterGetConfig(handle, mp4::SPLITER_CFG_DECODER_CONFIG, &config, &size) != QM2_OK || !config.data)
        return {};
    return {config.data, config.data + config.length};
}

QM2Result MemoryInput::Read(std::span<std::uint8_t> into, std::size_t& bytesRead) {
    // Seek accepts positions beyond the end, where the difference is negative; the clamp turns
    // that into nothing left.
    const auto left = static_cast<std::size_t>(std::max<std::int64_t>(EndPosition() - m_position, 0));
    bytesRead = std::min(left, into.size());
    std::copy_n(m_bytes.begin() + m_position, bytesRead, into.begin());
    m_position += static_cast<std::int64_t>(bytesRead);
    // A short read still succeeds: with 2 bytes left and room for 4, it gives 2 and QM2_OK, and
    // the next call reports the end.
    return bytesRead == 0 ? QERR_HTTP_EOF : QM2_OK;
}

QM2Result MemoryInput::Seek(SeekOrigin origin, std::int64_t offset) {
    const std::int64_t base = origin == SeekOrigin::Begin ? 0 : origin == SeekOrigin::End ? EndPosition() : m_position;
    // A target before the first byte is refused before m_position changes.
    if (base + offset < 0)
        return QM2_ERR_INVALID_PARAM;
    m_position = base + offset;
    return QM2_OK;
}

} // namespace intake::testing
