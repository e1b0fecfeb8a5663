#include "BufferLevels.h"

#include <algorithm>

namespace intake {
namespace {

struct SpeedTier {
    std::uint32_t canPlayMs;
    std::uint32_t maxMs;
};

constexpr SpeedTier kUpTo4x{BufferLevels::kDefaultCanPlay, BufferLevels::kDefaultMaxMs};
constexpr SpeedTier kUpTo8x{20000, 100000};
constexpr SpeedTier kUpTo16x{40000, 300000};
constexpr SpeedTier kAbove16x{70000, 450000};
constexpr std::uint32_t kHighSpeedInitialMs = 50000;
constexpr std::uint64_t kMaxFrames = 600;

} // namespace

void BufferLevels::fitToSpeed(float speed) {
    const SpeedTier tier = speed >= 16.001F  ? kAbove16x
                           : speed >= 8.001F ? kUpTo16x
                           : speed > 4.001F  ? kUpTo8x
                                             : kUpTo4x;
    setCanPlay(tier.canPlayMs);
    defaultMaxMs = tier.maxMs;
}

void BufferLevels::fitToHighSpeedPlayback() {
    setCanPlay(kAbove16x.canPlayMs);
    setCanBuffer(kDefaultCanBuffer);
    initialBufferMs = kHighSpeedInitialMs;
    defaultMaxMs = kAbove16x.maxMs;
}

void BufferLevels::setPlayingTime(std::uint32_t timeMs) {
    timeBased = true;
    const std::uint32_t wanted = timeMs != 0 ? timeMs : kDefaultCanPlay;
    setCanPlay(maxBufferMs != 0 && maxBufferMs < wanted ? static_cast<std::uint32_t>(std::uint64_t{maxBufferMs} * 4 / 5)
                                                        : wanted);
}

bool BufferLevels::isLow(const Amounts& amounts, bool bothLow) const {
    const bool audioLow = amounts.hasAudio && amounts.audio <= _dwAArrayCanBufLen;
    const bool videoLow = amounts.hasVideo && amounts.video <= _dwVArrayCanBufLen;
    return bothLow && amounts.hasAudio && amounts.hasVideo ? audioLow && videoLow : audioLow || videoLow;
}

bool BufferLevels::isEnough(const Amounts& amounts) const {
    const bool audioEnough =
        !amounts.hasAudio || amounts.audio >= (usesInitialBuffer ? initialBufferMs : _dwAArrayCanPlayLen);
    const bool videoEnough =
        !amounts.hasVideo || amounts.video >= (usesInitialBuffer ? initialBufferMs : _dwVArrayCanPlayLen);
    return (amounts.hasAudio || amounts.hasVideo) && audioEnough && videoEnough;
}

bool BufferLevels::isFull(const Amounts& amounts) const {
    const std::uint64_t tracks = amounts.hasAudio + amounts.hasVideo;
    const std::uint64_t limit =
        fullIsTimeBased() && tracks != 0 ? tracks * (maxBufferMs != 0 ? maxBufferMs : defaultMaxMs) : kMaxFrames;
    return std::uint64_t{amounts.audio} + amounts.video >= limit;
}

std::uint32_t BufferLevels::percentOfEnough(const Amounts& amounts) const {
    const std::uint64_t audio = amounts.hasAudio ? amounts.audio : 0;
    const std::uint64_t video = amounts.hasVideo ? amounts.video : 0;
    const std::uint64_t audioNeeded = amounts.hasAudio ? _dwAArrayCanPlayLen : 0;
    const std::uint64_t videoNeeded = amounts.hasVideo ? _dwVArrayCanPlayLen : 0;

    const bool slowerTrackCounts = timeBased && amounts.hasAudio && amounts.hasVideo;
    const std::uint64_t amount = slowerTrackCounts ? 2 * std::min(audio, video) : audio + video;
    const std::uint64_t needed = slowerTrackCounts ? std::max(amount, audioNeeded + videoNeeded)
                                                   : std::max(audio, audioNeeded) + std::max(video, videoNeeded);
    return needed == 0 ? 0 : static_cast<std::uint32_t>(amount * 100 / needed);
}

} // namespace intake
