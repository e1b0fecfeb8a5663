#pragma once

#include "Sound.h"

/// ffmpeg as the maker and the judge of media.
namespace test {

/// Runs ffmpeg with these arguments (the output file is added) and returns the file. Made once for all tests, so the
/// arguments must name no scratch file and the result must not be changed.
std::filesystem::path ffmpegMake(const Command& arguments, const std::string& extension);

/// Ten pictures a second of 160x90 in one colour (as ffmpeg names colours), with a white block that travels along the
/// top: two seconds of H.264 in MP4, with a key frame every second.
std::filesystem::path makeMovingBlockClip(const std::string& colour);

enum class VideoCodec { H264, H265 };

struct ClipSpec {
    VideoCodec codec = VideoCodec::H264;
    int width = 320;
    int height = 180;
    int frames = 50; ///< at `rate` a second
    int keyInterval = 25;
    int bFrames = 0;
    /// H.264 only, without B-frames: a stream whose syntax allows them all the same (picture order counts).
    bool readyForBFrames = false;
    /// Key frames after the first are no IDR pictures (H.265: CRA; H.264: I pictures at a recovery point), whose
    /// leading pictures refer to the group before.
    bool openGop = false;
    int rate = 25;
    int kilobitsPerSecond = 0; ///< 0 leaves it to the encoder
};

/// A 5-megapixel H.265 camera: 15 pictures a second at 4 Mbit/s, a key frame every 2 s, for 12.3 s. Like x265 left to
/// itself, it has B-frames and open groups of pictures.
inline constexpr ClipSpec kFiveMegapixels{.codec = VideoCodec::H265,
                                          .width = 2592,
                                          .height = 1944,
                                          .frames = 185,
                                          .keyInterval = 30,
                                          .bFrames = 3,
                                          .openGop = true,
                                          .rate = 15,
                                          .kilobitsPerSecond = 4000};

/// A moving test picture as an Annex B stream, with a delimiter before every access unit and parameter sets before
/// every key frame.
std::filesystem::path makeVideoClip(const ClipSpec& spec = {});

/// A moving test picture with espeak-ng's speech, eight seconds of each, in a new scratch file.
std::filesystem::path makeSpeechClip();
/// How much louder `sound` is than `reference`, in dB, by their root mean squares.
double levelDifferenceDb(std::span<const std::int16_t> sound, std::span<const std::int16_t> reference);

/// The MD5 of each decoded picture as planar 4:2:0, in order of display.
std::vector<std::string> ffmpegFrameHashes(const std::filesystem::path& file);
/// What ffmpeg complains of while it decodes the whole file; empty for a sound one.
std::string ffmpegComplaints(const std::filesystem::path& file);
/// The file's sound, mono.
Samples ffmpegSound(const std::filesystem::path& file, int sampleRate);
/// ffprobe's values for -show_entries, one a line: ffprobe(file, "stream=width,height", "v").
std::vector<std::string> ffprobe(const std::filesystem::path& file, const std::string& entries,
                                 const std::string& streams = {});

} // namespace test
