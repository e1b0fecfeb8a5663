/*
 * Turns the timings and counters of a playback into a text report, which can go to the log and to
 * a file. write() gets the whole report from text(), which collects it line by line in a Lines
 * object: time stamp, summary, optional details, closing line. A playback without any video work
 * gives an empty text, and write() then puts out nothing.
 */
#include "BenchmarkReport.h"

#include <unistd.h>

#include <chrono>
#include <cstdarg>
#include <fstream>

#include "engine/platform/PlatLog.h"
#include "engine/plugins/ReelCore/support/Timing.h"

namespace {

constexpr char kFileName[] = "benchmark.txt";
/// Reports are stamped in China Standard Time, wherever they are made.
constexpr auto kReportTimeZone = std::chrono::hours(8);

class Lines {
public:
    // The format is argument 2 for the attribute because the implicit `this` counts as the first.
    // A line is cut at 255 characters, before the prefix and line end are added.
    [[gnu::format(printf, 2, 3)]] void add(const char* format, ...) {
        char line[256];
        va_list arguments;
        va_start(arguments, format);
        std::vsnprintf(line, sizeof line, format, arguments);
        va_end(arguments);
        text += prefix + line + "\r\n";
    }

    std::string prefix;
    std::string text;
};

void addTime(Lines& lines) {
    using namespace std::chrono;
    // The shift comes before the split into fields, so gmtime_r yields the report's zone without
    // using the machine's own: 20:30 UTC becomes 04:30 on the next day.
    const auto now = floor<std::chrono::milliseconds>(system_clock::now()) + kReportTimeZone;
    const time_t seconds = system_clock::to_time_t(now);
    tm time{};
    gmtime_r(&seconds, &time);
    lines.add("[%04d-%02d-%02d:%02d:%02d:%02d:%03d]", time.tm_year + 1900, time.tm_mon + 1, time.tm_mday, time.tm_hour,
              time.tm_min, time.tm_sec, static_cast<int>(now.time_since_epoch().count() % 1000));
}

// For a count this is a rate, for a time the milliseconds spent per second of playback: 1500
// pictures in 60000 ms give 25. An elapsed time of 0 gives 0 instead of a division by zero.
double perSecond(const BenchmarkReport& report, double amount) {
    return report.elapsedMs == 0 ? 0 : amount * 1000 / report.elapsedMs;
}

void addSummary(Lines& lines, const BenchmarkReport& report) {
    const QM2Statistics& timings = report.timings;
    const auto addPerFrame = [&](const char* name, const QM2Timing& timing) {
        lines.add("%s %8u %8.0f   %4.2fms/f", name, timing.dwCount, milliseconds(timing), averageMs(timing));
    };
    const auto addPerSecond = [&](const char* name, double ms) {
        lines.add("%s          %8.0f   %4.2fms/s", name, ms, perSecond(report, ms));
    };
    lines.add("!!!!!!!!!!!!!!!!!!!!Benchmark Result!!!!!!!!!!!!!!!!!!!!");
    lines.add("File Info    : %ux%u @ %ubps", report.clip.dwWidth, report.clip.dwHeight, report.clip.dwBitrate);
    lines.add("Duration     : %ums", report.clip.dwDuration);
    lines.add("                  Count    Total    Average");
    addPerFrame("Video Decoder:", timings.videoDecode);
    addPerFrame("Video PP:     ", timings.videoPostProcess);
    addPerFrame("Video Render :", timings.videoRender);
    addPerSecond("Audio Decoder:", milliseconds(timings.audioDecode));
    addPerSecond("File I/O     :", milliseconds(timings.audioRead) + milliseconds(timings.videoRead));
    lines.add("File FPS : %.2f", report.fileFrameRate);
    lines.add("Decoding FPS : %.2f", perSecond(report, timings.videoDecode.dwCount));
    lines.add("Playback FPS : %.2f", perSecond(report, timings.videoRender.dwCount));
}

void addDetails(Lines& lines, const BenchmarkReport& report) {
    const QM2Statistics& timings = report.timings;
    const QM2FrameCounters& counters = report.counters;
    lines.add("Audio/Video Pos.: %ums/%ums", report.elapsedMs, counters.positionMs);
    lines.add("Video Seek Count: %u", counters.seeks);
    lines.add("Display Skipped : %u", counters.displaySkipped);
    lines.add("Frames Summary  : IDR:%u, P-Slice:%u, B-Slice:%u(%u dropped)", counters.idrFrames, counters.pSlices,
              counters.bSlices, counters.dropped);
    // The heading and the data row are separate formats, so their seven columns must be kept in
    // the same order. The video times are averages per frame, while the audio time is per second
    // of playback.
    lines.add("file fps\tV size\tV fps\tV Ren\tV PP\tV Dec\tA Dec");
    lines.add("data:%.2f\t%ux%u\t%.2f\t%.2f\t%.2f\t%.2f\t%.2f", report.fileFrameRate, report.clip.dwWidth,
              report.clip.dwHeight, perSecond(report, timings.videoRender.dwCount), averageMs(timings.videoRender),
              averageMs(timings.videoPostProcess), averageMs(timings.videoDecode),
              perSecond(report, milliseconds(timings.audioDecode)));
}

} // namespace

std::string BenchmarkReport::text() const {
    if (timings.videoDecode.dwCount + timings.videoPostProcess.dwCount + timings.videoRender.dwCount == 0)
        return {};
    Lines lines;
    addTime(lines);
    // Set only after the time stamp has been added, so that line stays without the thread id.
    lines.prefix = "[tid:" + std::to_string(gettid()) + "]";
    addSummary(lines, *this);
    if (detailed)
        addDetails(lines, *this);
    lines.add("!!!!!!!!!!!!!!!!!!!!Benchmark End   !!!!!!!!!!!!!!!!!!!!");
    return lines.text;
}

void BenchmarkReport::write(bool toFile) const {
    const std::string report = text();
    if (report.empty())
        return;
    // The log depends on `detailed` and the file on `toFile`, independently of each other.
    if (detailed)
        PlatLogPrint("%s", report.c_str());
    // Appending keeps earlier reports, and binary mode leaves the line ends as they were built. If
    // the file cannot be opened, the output is dropped silently.
    if (toFile)
        std::ofstream(kFileName, std::ios::app | std::ios::binary) << report << "\r\n\r\n";
}
