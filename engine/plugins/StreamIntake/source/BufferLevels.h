#pragma once

#include <cstdint>

namespace intake {

/// How much a source buffers before it plays and before it stops reading: in ms, or in frames when not `timeBased`.
struct BufferLevels {
    static constexpr std::uint32_t kDefaultCanPlay = 600;
    static constexpr std::uint32_t kDefaultCanBuffer = 100;
    static constexpr std::uint32_t kDefaultMaxMs = 20000;

    /// What is buffered of each track that the clip has.
    struct Amounts {
        bool hasAudio = false;
        bool hasVideo = false;
        std::uint32_t audio = 0;
        std::uint32_t video = 0;
    };

    void setCanPlay(std::uint32_t length) { _dwAArrayCanPlayLen = _dwVArrayCanPlayLen = length; }
    void setCanBuffer(std::uint32_t length) { _dwAArrayCanBufLen = _dwVArrayCanBufLen = length; }
    /// Faster play needs a longer run-up.
    void fitToSpeed(float speed);
    void fitToHighSpeedPlayback();
    void setPlayingTime(std::uint32_t timeMs);

    /// A live source with its own buffer waits for `bothLow`: either track alone may well run dry between frames.
    bool isLow(const Amounts& amounts, bool bothLow) const;
    bool isEnough(const Amounts& amounts) const;
    /// The amounts are spans when fullIsTimeBased.
    bool isFull(const Amounts& amounts) const;
    bool fullIsTimeBased() const { return timeBased || maxBufferMs != 0; }
    std::uint32_t percentOfEnough(const Amounts& amounts) const;

    bool timeBased = true;
    bool _bReadFrameImmediately = false; ///< No levels apply: frames are handed out as they come.
    std::uint32_t _dwAArrayCanPlayLen = kDefaultCanPlay;
    std::uint32_t _dwVArrayCanPlayLen = kDefaultCanPlay;
    std::uint32_t _dwAArrayCanBufLen = kDefaultCanBuffer;
    std::uint32_t _dwVArrayCanBufLen = kDefaultCanBuffer;
    bool usesInitialBuffer = false; ///< Then `initialBufferMs` is enough to play.
    std::uint32_t initialBufferMs = 300;
    std::uint32_t maxBufferMs = 0; ///< For each track; 0 leaves it to `defaultMaxMs`.
    std::uint32_t defaultMaxMs = kDefaultMaxMs;
};

} // namespace intake
