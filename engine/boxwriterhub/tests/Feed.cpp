/*
 * Makes a camera's feed with ffmpeg: a clip cut into pictures, its parameter sets, and a tone cut
 * into frames. Pictures are first timed in the order of decoding and merged with the sound by
 * time. Only then do clips with B-frames get the times at which their pictures are shown, because
 * sorting by those would destroy the order of decoding.
 */
#include "Feed.h"

#include "base/Files.h"

#include <algorithm>

namespace test {

Feed::Feed(const ClipSpec& spec, SoundKind sound, uint32_t g711FrameMs) : clip(makeVideoClip(spec)) {
    for (zr::Bytes& picture : framesOf(clip)) {
        // Counts pictures alone, as the sound is added later.
        const auto index = static_cast<uint32_t>(frames.size());
        frames.push_back({true, index % spec.keyInterval == 0, index * kPictureMs, std::move(picture)});
    }
    const bool h264 = spec.codec == VideoCodec::H264;
    const std::string sets = outputOf({"ffmpeg", "-v", "error", "-i", clip, "-frames", "1", "-c", "copy", "-bsf",
                                       h264 ? "filter_units=pass_types=7-8" : "filter_units=pass_types=32-34", "-f",
                                       h264 ? "h264" : "hevc", "-"});
    videoConfig.assign(sets.begin(), sets.end());
    if (sound != SoundKind::None)
        addSound(sound, spec.frames * kPictureMs, g711FrameMs);
    // Being stable, the sort keeps a picture ahead of sound with the same time.
    std::ranges::stable_sort(frames, {}, &Frame::timeMs);
    if (spec.bFrames == 0)
        return;
    std::size_t decoded = 0;
    const std::vector<std::size_t> shown = showingOrder(clip);
    for (Frame& frame : frames) {
        if (!frame.video)
            continue;
        // A picture decoded second but shown fourth has place 3 and moves from 40 ms to 120 ms.
        const auto place = static_cast<uint32_t>(shown.at(decoded++));
        frame.timeMs = place * kPictureMs;
        // In an open group of pictures the key frame comes before pictures that are shown ahead of it.
        frame.key = place % static_cast<uint32_t>(spec.keyInterval) == 0;
    }
}

void Feed::addSound(SoundKind sound, uint32_t lengthMs, uint32_t g711FrameMs) {
    // 1024 samples at 16000 Hz.
    constexpr uint32_t kAacFrameMs = 64;
    const Command tone{"-f", "lavfi", "-i", "sine=" + std::to_string(kToneHz), "-t", std::to_string(lengthMs) + "ms"};
    uint32_t timeMs = 0;
    if (sound == SoundKind::ALaw || sound == SoundKind::MuLaw) {
        audioType = sound == SoundKind::ALaw ? trb::MuxAudioType::G711A : trb::MuxAudioType::G711U;
        audioConfig = {0x05, 0x88};
        const std::string codes = *zr::readFile(
            ffmpegMake(tone + Command{"-ar", "8000", "-f", sound == SoundKind::ALaw ? "alaw" : "mulaw"}, ".raw"));
        for (; timeMs < lengthMs; timeMs += g711FrameMs) {
            // At 8000 Hz and one byte a sample, a millisecond is 8 bytes and 40 ms are 320. The
            // last frame may be shorter.
            const std::string frame = codes.substr(8 * timeMs, 8 * g711FrameMs);
            frames.push_back({false, false, timeMs, {frame.begin(), frame.end()}});
        }
        return;
    }
    for (const zr::Bytes& frame : framesOf(ffmpegMake(tone + Command{"-ar", "16000"}, ".aac"))) {
        if (timeMs < lengthMs)
            frames.push_back(
                {false, false, timeMs, {frame.begin() + (sound == SoundKind::RawAac ? 7 : 0), frame.end()}});
        timeMs += kAacFrameMs;
        if (audioConfig.empty())
            audioConfig = sound == SoundKind::RawAac ? zr::Bytes{0x14, 0x08} : frame;
    }
}

// A negative `byMs` works through unsigned wrapping: -1000 takes 5000 to 4000, and a step below
// zero wraps at 32 bits.
void Feed::shift(uint32_t fromMs, int32_t byMs) {
    for (Frame& frame : frames) {
        if (frame.timeMs >= fromMs)
            frame.timeMs += static_cast<uint32_t>(byMs);
    }
}

} // namespace test
