// Reading every packet of a one-hour recording through our MP4 demultiplexer, against ffmpeg copying the same file
// into nothing, in wall time. Both read the file from the page cache after the first round.
#include "engine/plugins/StreamIntake/io/BufIo.h"
#include "engine/plugins/StreamIntake/mp4/SpliterFormat.h"
#include "tests/support/Environment.h"
#include "tests/support/Media.h"
#include "tests/support/Process.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

using namespace intake;
// Makes the recording once, then times our demultiplexer and an ffmpeg process on it in
// alternating rounds. The JSON line on stdout holds the ratio of the two medians, while the packet
// count and the medians themselves go to stderr. Our side works through the format's function
// table in a fixed order: open, read until a call stops returning QM2_OK, close.
constexpr int kRounds = 5;
constexpr double kAllowedRatio = 1;

std::filesystem::path oneHour() {
    // At 25 pictures a second, 3600 s make 90000 pictures. The +faststart flag puts the index
    // ahead of the media data, and -bf 0 leaves out B-frames, so pictures are stored in display
    // order.
    return test::ffmpegMake({"-f",       "lavfi",     "-i",        "testsrc2=rate=25:size=320x180",
                             "-f",       "lavfi",     "-i",        "sine=440:sample_rate=16000",
                             "-t",       "3600",      "-c:v",      "libx264",
                             "-preset",  "ultrafast", "-threads",  "2",
                             "-pix_fmt", "yuv420p",   "-g",        "50",
                             "-bf",      "0",         "-c:a",      "aac",
                             "-b:a",     "32k",       "-movflags", "+faststart"},
                            ".mp4");
}

template <class Work>
double secondsOf(Work work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Opening the file, parsing its index and allocating the buffer all happen inside the timed call,
// as ffmpeg's start-up does on the other side.
std::size_t readAll(const std::filesystem::path& file) {
    FileBufIo input;
    if (input.IoOpen({.url = file.string()}) != QM2_OK)
        throw std::runtime_error("cannot open the file");
    const mp4::SpliterFormat& format = mp4::Mp4SpliterFormat();
    // This holds a pointer to input, which therefore has to outlive the handle.
    const mp4::SpliterIoCallbacks io{&input, mp4::SpliterIoCallbacks::Mode::LocalFile};
    mp4::Mp4Demuxer* handle = nullptr;
    if (format.pfSpliterOpen(&io, mp4::kOpenAllTracks, &handle) != QM2_OK)
        throw std::runtime_error("cannot demultiplex the file");
    // One buffer of 1048576 bytes serves every packet, so each read overwrites the last one.
    std::vector<std::uint8_t> buffer(1 << 20);
    std::size_t packets = 0;
    for (;;) {
        mp4::SpliterFrameInfo frame;
        std::uint32_t id = 0;
        const QM2Result result =
            format.pfSpliterReadPacket(handle, &id, buffer.data(), static_cast<std::uint32_t>(buffer.size()), &frame);
        // End of file and a read error leave the loop alike; the returned count shows how far it
        // got.
        if (result != QM2_OK)
            break;
        ++packets;
    }
    format.pfSpliterClose(handle);
    return packets;
}

} // namespace

int main() {
    test::isolateEnvironment();
    const std::filesystem::path file = oneHour();
    std::vector<double> ours, theirs;
    std::size_t packets = 0;
    // The two take turns, so that whatever else the machine does slows both alike.
    for (int round = 0; round < kRounds; ++round) {
        ours.push_back(secondsOf([&] { packets = readAll(file); }));
        theirs.push_back(secondsOf([&] {
            // Mapping all streams matches kOpenAllTracks, so both sides go through picture and
            // sound.
            test::outputOf(
                {"ffmpeg", "-v", "error", "-i", file.string(), "-map", "0", "-c", "copy", "-f", "null", "-"});
        }));
    }
    // Each list is sorted by itself, so the two medians, at index 5 / 2 = 2, may come from
    // different rounds. Medians of 0.30 s and 0.40 s would print 0.75.
    std::ranges::sort(ours);
    std::ranges::sort(theirs);
    std::fprintf(stderr, "%zu packets: ours %.3f s, ffmpeg %.3f s (medians of %d)\n", packets, ours[kRounds / 2],
                 theirs[kRounds / 2], kRounds);
    std::printf(R"({"key":"mp4_read_one_hour_vs_ffmpeg_copy","measure":"Reading every packet of a one-hour MP4, )"
                R"(wall time against ffmpeg -c copy -f null","value":%.2f,"at_most":%g})"
                "\n",
                ours[kRounds / 2] / theirs[kRounds / 2], kAllowedRatio);
}
