// A five-minute cloud clip downloaded into an MP4 file, against ffmpeg copying the same pictures and encoding the same
// sound to AAC. Both are timed on the wall clock, since the download is spread over several threads and a server.
#include "engine/include/QM2DumpConvert.h"
#include "engine/include/QM2FourCC.h"
#include "tests/driver/PlayerDriver.h"
#include "tests/standin/CloudRecordings.h"
#include "tests/support/Environment.h"
#include "tests/support/Media.h"
#include "tests/support/Process.h"
#include "tests/support/Wait.h"

#include <atomic>
#include <cstdio>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kClipSeconds = 300;
// An odd count gives the sorted ratios a true middle: 3 / 2 is index 1, the second of three.
constexpr int kRounds = 3;
constexpr double kAllowedRatio = 3;
constexpr auto kGiveUp = std::chrono::minutes(5);

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

/// What the stand-in's camera records: the clip over and over, and an A-law tone.
fs::path sameStreamsInOneFile(const fs::path& clip) {
    // Both inputs are endless, the clip through -stream_loop -1 and the tone by nature, so the -t
    // on the output is what ends the file.
    return test::ffmpegMake({"-stream_loop", "-1", "-i", clip, "-f", "lavfi", "-i",
                             "sine=frequency=1000:sample_rate=8000", "-t", std::to_string(kClipSeconds), "-c:v", "copy",
                             "-c:a", "pcm_alaw", "-f", "nut"},
                            ".nut");
}

double timeFfmpeg(const fs::path& input) {
    const fs::path output = test::scratchFile(".mp4");
    // Starting the clock before the process is created counts ffmpeg's start-up in its time.
    const Clock::time_point start = Clock::now();
    test::Process ffmpeg({"ffmpeg", "-v", "error", "-y", "-i", input, "-c:v", "copy", "-c:a", "aac", output});
    if (ffmpeg.wait(kGiveUp) != 0)
        throw std::runtime_error("ffmpeg failed: " + ffmpeg.errors());
    return secondsSince(start);
}

double timeDownload(const test::StandIn& standIn, const test::CloudRecordings& store) {
    const modulehub::Hub hub = test::openEngine();
    const auto converter = modulehub::create<IQM2DumpConvert>(hub.get(), fourcc::kDumpConvert, fourcc::kDumpConvert);
    // Atomic because the callbacks may run on the engine's threads while this one polls.
    std::atomic_bool finished = false, failed = false;
    converter->SetConfig({QM2_CFG_MODULEHUB_HDL, hub.get()});
    converter->SetConfig({QM2_CFG_SPLITTER_HTTPS_CERT_FILE, standIn.authorityFile()});
    converter->SetMp4Path(test::scratchFile(".mp4"));
    converter->RegisterProgressCallback([&](uint32_t, bool done) { finished = finished || done; });
    converter->RegisterErrorCallback([&](QM2Result) { failed = true; });
    const std::int64_t begin = store.section(1, 0).start;
    // The range is in milliseconds: 300 s * 1000 ends it 300000 after the start of the section.
    converter->SetConfig({QM2_CFG_SPLITTER_IPCAMERA_TIMELINE, {{begin, begin + kClipSeconds * 1000}}});

    // Hub, converter and settings are ready by now, so only opening and downloading are timed.
    const Clock::time_point start = Clock::now();
    // A refused Open skips the wait. The last check is needed because an error also ends the wait,
    // and it wins even if the download reported itself done.
    if (converter->Open("ipcamera://" + store.address(1)) != QM2_OK ||
        !test::waitUntil([&] { return finished || failed; }, kGiveUp) || failed)
        throw std::runtime_error("the download failed");
    return secondsSince(start);
}

} // namespace

int main() {
    test::isolateEnvironment();
    const fs::path clip = test::makeVideoClip({.width = 1280, .height = 720, .frames = 250});
    const fs::path reference = sameStreamsInOneFile(clip);
    const std::string id = test::demo::cameraId(1);
    const test::StandIn standIn{{"--cameras", "1"}};
    standIn.control("camera", test::json({{"id", id}, {"clip", clip.string()}, {"sound", "alaw"}}));
    const test::CloudRecordings store{standIn, id};

    std::vector<double> ratios;
    for (int round = 0; round < kRounds; ++round)
        ratios.push_back(timeDownload(standIn, store) / timeFfmpeg(reference));
    std::ranges::sort(ratios);
    std::printf(R"({"key":"download_vs_ffmpeg","measure":"5-minute cloud clip to MP4, wall time against ffmpeg's )"
                R"(copy and AAC encode","value":%.2f,"at_most":%g})"
                "\n",
                ratios[kRounds / 2], kAllowedRatio);
}
