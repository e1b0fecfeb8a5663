#include "SilenceFiller.h"

namespace intake {
namespace {

constexpr std::uint32_t kWantedFrameMs = 40;
constexpr std::uint32_t kMissingFrameMs = 20;
constexpr std::int64_t kJumpMs = 1000;
constexpr std::uint32_t kLivePatienceMs = 10000;
constexpr std::uint32_t kRecordingPatienceMs = 20000;

/// At 8000 Hz. The silence of other codecs is an empty frame.
std::uint32_t bytesPerMs(QM2FourCC codec) {
    return codec == fourcc::kG711A ? 8 : codec == fourcc::kG726 ? 4 : 0;
}

} // namespace

bool SilenceFiller::videoArrived(FrameStore& store, const ParsedFrame& picture, QM2FourCC audioCodec, bool wanted,
                                 Stream stream) {
    m_keyFrames += picture.sync ? 1 : 0;
    m_sawOtherFrame = m_sawOtherFrame || !picture.sync;

    if (wanted) {
        _bLiveNoAudio = false;
        if (picture.startMs != 0)
            fillUpTo(store, picture.startMs, audioCodec, kWantedFrameMs);
        return false;
    }
    const bool givesUp = _bLiveNoAudio && !_bNeedMuteAudioFrame && givesUpWaiting(store, picture.startMs, stream);
    if (givesUp) {
        _bNeedMuteAudioFrame = true;
        // A recording has not started to play yet, so its buffered pictures need their silence too.
        m_lastSilenceMs = -std::int64_t{kMissingFrameMs};
        for (auto packet = store.video.begin(); stream == Stream::Recording && packet != store.video.end(); ++packet) {
            if (packet->isFrame())
                fillUpTo(store, packet->startMs, audioCodec, kMissingFrameMs);
        }
    }
    if (_bNeedMuteAudioFrame)
        fillUpTo(store, picture.startMs, audioCodec, kMissingFrameMs);
    return givesUp;
}

bool SilenceFiller::givesUpWaiting(const FrameStore& store, std::uint32_t videoTimeMs, Stream stream) const {
    if (stream == Stream::Live)
        return m_sawOtherFrame && videoTimeMs > kLivePatienceMs;
    return stream == Stream::Recording && m_sawOtherFrame && m_keyFrames >= 2 &&
           store.video.spanMs() >= kRecordingPatienceMs;
}

void SilenceFiller::fillUpTo(FrameStore& store, std::uint32_t videoTimeMs, QM2FourCC codec, std::uint32_t frameMs) {
    // Pictures that come faster than silent frames, or out of order, must not add more silence than time has passed.
    std::int64_t startMs = m_lastSilenceMs + frameMs;
    if (std::abs(videoTimeMs - startMs) >= kJumpMs)
        startMs = videoTimeMs;

    m_silence.assign(bytesPerMs(codec) * frameMs, silentByteOf(codec));
    for (; startMs <= videoTimeMs; startMs += frameMs) {
        m_lastSilenceMs = startMs;
        store.audio.push(
            store.makePacket({FrameKind::Audio, m_silence, static_cast<std::uint32_t>(startMs), frameMs, 1}));
    }
}

} // namespace intake
