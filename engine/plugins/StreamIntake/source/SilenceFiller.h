#pragma once

#include "FrameStore.h"

namespace intake {

/// The player paces the picture by the sound. Where an audio track brings none, this appends silence up to the newest
/// picture. Not thread-safe.
class SilenceFiller {
public:
    enum class Stream { Live, Recording, Other };

    void audioArrived() { _bLiveNoAudio = _bNeedMuteAudioFrame = false; }
    /// The times start afresh, after a seek.
    void restart() { m_lastSilenceMs = 0; }
    /// After each picture is appended. `wanted`: the parser knows that no sound is coming. True when this picture made
    /// it give up waiting for the track's own sound.
    bool videoArrived(FrameStore& store, const ParsedFrame& picture, QM2FourCC audioCodec, bool wanted, Stream stream);

private:
    bool givesUpWaiting(const FrameStore& store, std::uint32_t videoTimeMs, Stream stream) const;
    void fillUpTo(FrameStore& store, std::uint32_t videoTimeMs, QM2FourCC codec, std::uint32_t frameMs);

    Bytes m_silence;
    std::int64_t m_lastSilenceMs = 0;
    std::uint32_t m_keyFrames = 0;
    bool m_sawOtherFrame = false;
    bool _bLiveNoAudio = true; ///< The track was announced, but none of it has come.
    bool _bNeedMuteAudioFrame = false;
};

} // namespace intake
