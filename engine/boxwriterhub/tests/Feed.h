#pragma once

#include "Judge.h"
#include "engine/boxwriterhub/Mp4MuxProxy.h"

namespace test {

inline constexpr int kToneHz = 440;
inline constexpr uint32_t kPictureMs = 40;

enum class SoundKind { None, ALaw, MuLaw, Adts, RawAac };

/// What a camera sends: a clip, with a tone of the same length.
struct Feed {
    struct Frame {
        bool video;
        bool key;
        uint32_t timeMs;
        zr::Bytes data;
    };

    explicit Feed(const ClipSpec& spec = {}, SoundKind sound = SoundKind::None, uint32_t g711FrameMs = 40);

    /// Moves the frames from `fromMs` on.
    void shift(uint32_t fromMs, int32_t byMs);

    std::filesystem::path clip;
    trb::MuxAudioType audioType = trb::MuxAudioType::AacOrOther;
    zr::Bytes videoConfig;
    zr::Bytes audioConfig;
    /// In the order of their times, but for pictures with B-frames, which keep the order of decoding and are stamped
    /// with the times at which they are shown, as a camera sends them.
    std::vector<Frame> frames;

private:
    void addSound(SoundKind sound, uint32_t lengthMs, uint32_t g711FrameMs);
};

} // namespace test
