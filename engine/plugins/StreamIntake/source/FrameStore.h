#pragma once

#include "FrameArray.h"

namespace intake {

/// A source's frame arrays with the pool of their bytes, and the operations that must keep the tracks in step.
/// Not thread-safe: it lives under the source's lock.
class FrameStore {
    CPktBuffer m_pool; // Ahead of the arrays, which give their packets back to it.

public:
    FrameArray audio;
    FrameArray video;
    FrameArray text;
    /// The newest times taken in.
    std::uint32_t _dwMaxAudioTime = 0;
    std::uint32_t _dwMaxVideoTime = 0;
    /// While a recorder takes the frames, those skipped to catch up are set aside for it rather than dropped.
    bool keepsSkipped = false;

    MediaPacket makePacket(const ParsedFrame& frame);
    /// Appends a marker at the newest time of its track.
    void markAudio(MediaPacket marker);
    void markVideo(MediaPacket marker);

    /// Time stamps that stand still must not let a stream fill the memory.
    bool isOverfull() const;

    /// Drops the pictures before the next key frame and answers its time.
    std::optional<std::uint32_t> skipToKeyFrame();
    /// Drops all before the last key frame at or before `timeMs`, and answers its time. When the frames here cannot
    /// serve that time they are all dropped.
    std::optional<std::uint32_t> seek(std::uint32_t timeMs, bool hasAudio, bool hasVideo);
    /// Keeps only what describes the frames to come; the frames set aside go too.
    void dropFrames();

    /// Cuts a live backlog of `limitMs` or more back by whole groups of pictures; answers the time cut out.
    std::optional<std::uint32_t> flushLive(std::uint32_t limitMs, QM2FourCC videoCodec);
    struct Cut {
        std::uint32_t fromMs = 0; ///< The picture kept before the gap.
        std::uint32_t toMs = 0;   ///< The key frame after it.
    };
    /// Where the last cut was made.
    const Cut& lastCut() const { return m_lastCut; }

    struct SourceChangePlace {
        std::uint32_t timeMs = 0;
        bool audioAppended = false; ///< No sound from that time on had come yet.
    };
    /// Marks both tracks where the first key frame from `timeMs` on begins; nothing while there is none.
    std::optional<SourceChangePlace> markSourceChange(std::uint32_t timeMs, bool hasVideo);
    /// Drops everything from the oldest key frame on, for another stream to go on from there; answers its time.
    std::optional<std::uint32_t> cutAtKeyFrame();

private:
    /// Drops the frames for which `doomed` holds, or sets them aside.
    template <class Predicate>
    void skip(FrameArray& array, FrameArray::Iterator first, FrameArray::Iterator last, Predicate doomed);
    std::optional<std::uint32_t> seekPoint(std::uint32_t timeMs, bool hasVideo) const;
    std::uint32_t cutOut(FrameArray::Iterator last, FrameArray::Iterator next);

    Cut m_lastCut;
};

} // namespace intake
