/*
 * Asks ffprobe and ffmpeg about a file and turns the lines they print into frames, seconds and
 * places that a test can compare. Both functions of order answer with one place, counted from 0,
 * for each picture in decoding order, so the times in a container can be held against the order in
 * which a decoder shows the pictures. Beside them stand folder helpers and a guard that limits
 * file sizes while it lives.
 */
#include "Judge.h"

#include "base/Files.h"

#include <algorithm>
#include <csignal>

namespace fs = std::filesystem;

namespace test {

std::vector<zr::Bytes> framesOf(const fs::path& file) {
    const std::string content = zr::readFile(file).value();
    const std::vector<std::string> sizes = ffprobe(file, "packet=size");
    std::vector<zr::Bytes> frames(sizes.size());
    // Counts from the back, so the header's length need not be known: with packets of 3 and 5
    // bytes in a file of 20, the last frame is bytes 15 to 19 and the first is 12 to 14.
    auto end = content.end();
    for (std::size_t i = sizes.size(); i-- > 0; end -= std::ssize(frames[i]))
        frames[i].assign(end - std::stol(sizes[i]), end);
    return frames;
}

double secondsOf(const fs::path& file, const std::string& stream) {
    return std::stod(ffprobe(file, stream.empty() ? "format=duration" : "stream=duration", stream).at(0));
}

std::vector<double> packetTimes(const fs::path& file, const std::string& stream) {
    std::vector<double> times;
    for (const std::string& time : ffprobe(file, "packet=pts_time", stream))
        times.push_back(std::stod(time));
    return times;
}

std::vector<std::size_t> showingOrder(const fs::path& stream) {
    const std::vector<std::string> shown = ffprobe(stream, "frame=pkt_pos", "v");
    std::vector<std::size_t> order;
    // A packet whose picture was not shown gets the place behind the last, where `find` ends.
    for (const std::string& position : ffprobe(stream, "packet=pos", "v"))
        order.push_back(static_cast<std::size_t>(std::ranges::find(shown, position) - shown.begin()));
    return order;
}

std::vector<std::size_t> orderOfTimes(const fs::path& file) {
    std::vector<double> times = packetTimes(file, "v");
    std::vector<double> sorted = times;
    std::ranges::sort(sorted);
    std::vector<std::size_t> order;
    for (const double time : times)
        order.push_back(static_cast<std::size_t>(std::ranges::lower_bound(sorted, time) - sorted.begin()));
    return order;
}

std::string ffmpegWarnings(const fs::path& file) {
    return run({"ffmpeg", "-v", "warning", "-i", file, "-c", "copy", "-f", "null", "-"}).errors;
}

std::vector<fs::path> filesIn(const fs::path& folder) {
    std::vector<fs::path> files(fs::directory_iterator(folder), {});
    std::ranges::sort(files);
    return files;
}

fs::path newFolder() {
    const fs::path folder = scratchFile("");
    fs::create_directory(folder);
    return folder;
}

FullDisk::FullDisk(rlim_t bytes) {
    // The signal's default action would end the process; ignored, it lets the write fail with an
    // error instead.
    std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &m_before);
    // The hard limit stays as it was, or an unprivileged process could not raise the soft one
    // again.
    const rlimit limit{bytes, m_before.rlim_max};
    setrlimit(RLIMIT_FSIZE, &limit);
}

FullDisk::~FullDisk() {
    setrlimit(RLIMIT_FSIZE, &m_before);
}

} // namespace test
