/*
 * Makes test media with ffmpeg and espeak-ng, and reads back what ffmpeg and ffprobe find in a
 * file. The clip makers without scratch input describe their clip as ffmpeg arguments and go
 * through a shared cache that is keyed by those arguments; the speech clip is made anew for each
 * call. The readers run a tool, take its output as text or raw samples and cut it into values.
 */
#include "Media.h"

#include "Environment.h"
#include "base/Crypto.h"
#include "base/Text.h"

#include <cmath>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace test {
namespace {

// Empty fields are dropped, so the newline that ends a tool's output adds no entry; a blank line
// in the middle vanishes too.
std::vector<std::string> fields(const std::string& text, char separator) {
    std::vector<std::string> result;
    for (const std::string_view field : zr::split(text, separator)) {
        if (!field.empty())
            result.emplace_back(field);
    }
    return result;
}

} // namespace

fs::path ffmpegMake(const Command& arguments, const std::string& extension) {
    std::string key;
    // The zero byte after each argument keeps lists apart that would join to the same text, such
    // as {"ab", "c"} and {"a", "bc"}.
    for (const std::string& argument : arguments)
        key += argument + '\0';
    const std::string name = zr::crypto::toHex(zr::crypto::md5(key)) + extension;
    const fs::path file = cacheFolder() / name;
    if (!fs::exists(file)) {
        // The thread id keeps two makers of the same clip from writing into one draft.
        const fs::path draft = cacheFolder() / (std::to_string(gettid()) + "-" + name);
        Command command{"ffmpeg", "-v", "error", "-y"};
        command.insert(command.end(), arguments.begin(), arguments.end());
        command.push_back(draft);
        // This throws when ffmpeg fails, before the link is made, so a half-written draft never
        // gets the final name.
        outputOf(command);
        // A link never replaces a file that another test made meanwhile and may be reading.
        std::error_code exists;
        // The error is ignored because a name that is already taken means that another maker
        // finished first with the same arguments.
        fs::create_hard_link(draft, file, exists);
        // This removes just the draft's name; the linked file keeps the contents.
        fs::remove(draft);
    }
    return file;
}

// The block moves 7 pixels a picture: in the last one, n = 19, it covers x = 133 to 148 and is
// still wholly inside the 160 pixels.
fs::path makeMovingBlockClip(const std::string& colour) {
    return ffmpegMake({"-f",
                       "lavfi",
                       "-i",
                       "color=" + colour + ":160x90:r=10",
                       "-f",
                       "lavfi",
                       "-i",
                       "color=white:16x16:r=10",
                       "-filter_complex",
                       "overlay=x=n*7:y=10",
                       "-frames:v",
                       "20",
                       "-g",
                       "10",
                       "-bf",
                       "0",
                       "-pix_fmt",
                       "yuv420p",
                       "-c:v",
                       "libx264"},
                      ".mp4");
}

fs::path makeVideoClip(const ClipSpec& spec) {
    const bool h264 = spec.codec == VideoCodec::H264;
    // Both encoders take this list of key=value pairs joined by colons, so one string serves x264
    // and x265. `readyForBFrames` overrides `bFrames`.
    const std::string parameters =
        "aud=1:repeat-headers=1:scenecut=0:open-gop=" + std::to_string(int(spec.openGop)) +
        ":keyint=" + std::to_string(spec.keyInterval) +
        // A bias of -100 makes x264 choose none of the B-frames that it may use.
        ":bframes=" + (spec.readyForBFrames ? "1:b-adapt=1:b-bias=-100" : std::to_string(spec.bFrames));
    Command arguments{"-f",
                      "lavfi",
                      "-i",
                      "testsrc2=rate=" + std::to_string(spec.rate) + ":size=" + std::to_string(spec.width) + 'x' +
                          std::to_string(spec.height),
                      "-frames:v",
                      std::to_string(spec.frames),
                      "-pix_fmt",
                      "yuv420p",
                      "-preset",
                      "ultrafast",
                      "-threads",
                      "1"};
    if (spec.kilobitsPerSecond != 0)
        arguments = arguments + Command{"-b:v", std::to_string(spec.kilobitsPerSecond) + "k"};
    arguments = arguments + Command{"-c:v", h264 ? "libx264" : "libx265", h264 ? "-x264-params" : "-x265-params",
                                    h264 ? parameters : "log-level=error:pools=1:" + parameters};
    return ffmpegMake(arguments, h264 ? ".h264" : ".hevc");
}

// The cache of ffmpegMake would not serve here: the speech file is an input with a new name for
// each call, so the key would never repeat.
fs::path makeSpeechClip() {
    constexpr const char* kText =
        "The yard camera saw a delivery van at the north gate. Two people carried boxes to the loading bay, "
        "then the van drove away towards the main road.";
    const fs::path speech = scratchFile(".wav");
    const fs::path clip = scratchFile(".mkv");
    // The temporary stream is closed at the end of this statement, so the sound is fully written
    // before ffmpeg opens it.
    std::ofstream(speech, std::ios::binary) << outputOf({"espeak-ng", "--stdout", "-s", "160", kText});
    outputOf({"ffmpeg",    "-v",        "error", "-f",   "lavfi", "-i",       "testsrc2=size=320x180:rate=25",
              "-i",        speech,      "-t",    "8",    "-c:v",  "libx264",  "-preset",
              "ultrafast", "-g",        "25",    "-bf",  "0",     "-pix_fmt", "yuv420p",
              "-c:a",      "pcm_s16le", "-ar",   "8000", "-ac",   "1",        clip});
    return clip;
}

// Root mean squares are amplitudes, hence the factor 20: twice the level is about +6 dB, half of
// it about -6 dB.
double levelDifferenceDb(std::span<const std::int16_t> sound, std::span<const std::int16_t> reference) {
    return 20 * std::log10(rootMeanSquare(sound) / rootMeanSquare(reference));
}

// Passthrough keeps ffmpeg from repeating or dropping pictures to even out the rate, and without
// autoscale a change of size within the stream is not scaled away. Each line of framemd5 ends in
// the hash; lines that start with '#' are its header.
std::vector<std::string> ffmpegFrameHashes(const fs::path& file) {
    std::vector<std::string> hashes;
    for (const std::string& line :
         fields(outputOf({"ffmpeg", "-v", "error", "-i", file, "-an", "-autoscale", "0", "-fps_mode", "passthrough",
                          "-pix_fmt", "yuv420p", "-f", "framemd5", "-"}),
                '\n')) {
        if (!line.starts_with('#'))
            hashes.push_back(line.substr(line.rfind(' ') + 1));
    }
    return hashes;
}

// Uses run() rather than outputOf(), which would throw on a failing exit status and so lose the
// messages as a result.
std::string ffmpegComplaints(const fs::path& file) {
    return run({"ffmpeg", "-v", "error", "-i", file, "-f", "null", "-"}).errors;
}

Samples ffmpegSound(const fs::path& file, int sampleRate) {
    return toSamples(outputOf({"ffmpeg", "-v", "error", "-i", file, "-vn", "-ac", "1", "-ar",
                               std::to_string(sampleRate), "-f", "s16le", "-"}));
}

// The output format leaves out section wrappers and keys, so each line is a bare value. Empty
// `streams` selects nothing in particular, and the entries of all streams are listed.
std::vector<std::string> ffprobe(const fs::path& file, const std::string& entries, const std::string& streams) {
    Command command{"ffprobe", "-v", "error", "-show_entries", entries, "-of", "default=nw=1:nk=1", file};
    if (!streams.empty())
        command.insert(command.end(), {"-select_streams", streams});
    return fields(outputOf(command), '\n');
}

} // namespace test
