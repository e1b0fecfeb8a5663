// For the tests of all that writes MP4 files.
#pragma once

#include "base/Bytes.h"
#include "tests/support/Environment.h"
#include "tests/support/Media.h"

#include <gmock/gmock.h>
#include <sys/resource.h>

namespace test {

/// The frames of a file that holds nothing else behind its header, as ffprobe tells them apart.
std::vector<zr::Bytes> framesOf(const std::filesystem::path& file);

/// Of the stream "v" or "a"; of the whole file by default.
double secondsOf(const std::filesystem::path& file, const std::string& stream = {});
/// When each packet of that stream is presented.
std::vector<double> packetTimes(const std::filesystem::path& file, const std::string& stream);
/// Of each picture of an H.264 or H.265 byte stream, in the order of decoding: its place in the order of showing.
std::vector<std::size_t> showingOrder(const std::filesystem::path& stream);
/// Of each picture of a file, in the order of decoding: its place in the order of its presentation times.
std::vector<std::size_t> orderOfTimes(const std::filesystem::path& file);
/// What ffmpeg warns of while it copies the file's packets, such as decode times that do not rise.
std::string ffmpegWarnings(const std::filesystem::path& file);
/// Sorted by name.
std::vector<std::filesystem::path> filesIn(const std::filesystem::path& folder);
std::filesystem::path newFolder();

/// While it lives, no file of this process can grow beyond `bytes`.
class FullDisk {
public:
    explicit FullDisk(rlim_t bytes);
    ~FullDisk();

private:
    rlimit m_before{};
};

} // namespace test
