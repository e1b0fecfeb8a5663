#pragma once

#include "engine/platform/PlatTime.h"
#include "engine/plugins/StreamIntake/base/MediaFormat.h"
#include "engine/plugins/StreamIntake/base/Timeline.h"

#include <deque>
#include <iosfwd>
#include <string>

namespace intake {

/// What the highlights parsers of one source have learnt so far. It outlives each of them, under the source's lock.
struct HighlightsJournal {
    struct DiffTimeItem {
        std::uint32_t videoTimeMs = 0;
        std::int32_t differenceMs = 0; ///< Recording time less playing time.
    };

    std::vector<std::uint64_t> ids; ///< Of the pieces met, in order.
    std::deque<DiffTimeItem> differences;
};

/// What a source tells its parser. Each parser reads the fields that concern it.
struct ParserOpenParam {
    PlatTimeSource now = PlatGetTickCount;
    std::uint32_t openTimeoutMs = 0; ///< 0 keeps the default.
    std::string key;                 ///< For scrambled recordings.

    // Pushed sound.
    std::optional<AudioFormat> inputAudio; ///< Its format, which the bytes do not tell.
    bool framedInput = false;              ///< Each frame comes with its length and times.
    std::uint32_t unframedStartMs = 0;

    // Container files.
    QM2FourCC fileFormatPreset = 0;
    std::uint32_t blockSize = 0;   ///< Of the buffer's chunks, and of each step by which what it waits for grows.
    bool waitsForKeyFrame = false; ///< Nothing plays before the first key frame.

    // Streams of the transport.
    bool live = false;
    bool seekable = false;
    bool multiPlay = false;     ///< One of many tiles: its sound is ignored.
    bool disableAvSync = false; ///< The player shows each picture as it comes, not by the sound.
    bool dataCollection = false;
    bool dumpConvert = false;
    bool newP2pMode = false;
    bool setTopBox = false; ///< Doubles the buffer.
    std::uint32_t eventDurationMs = 0;

    // Cloud recordings.
    std::uint32_t windowStartMs = 0; ///< On the clock of the key-frame index.
    std::uint32_t windowEndMs = 0;
    bool firstOfTimeline = false;
    /// Where the segment before it in the same stream ended; 0 for none. Only a segment that begins there holds what
    /// its first pictures refer to.
    std::int64_t followsEndMs = 0;
    std::int64_t timelineStartMs = 0; ///< The recording time that plays at time 0.
    std::int64_t pieceStartMs = 0;    ///< Protected recordings: where this piece begins, unless `ranges` says so.
    std::int64_t basicTimeMs = 0;
    std::int64_t playedVideoMs = 0; ///< Of earlier segments that had no sound.
    std::int32_t loopDurationMs = 0;
    std::vector<QM2TimeRange> ranges; ///< Protected recordings: the bounds of the whole, then the ranges to play.
    std::ostream* dumpFile = nullptr;
    HighlightsJournal* journal = nullptr;

    // Segments of HTTP Live Streaming.
    bool segmentOpenedBefore = false;  ///< An earlier segment of the same source had a parser.
    bool segmentIndexAdjusted = false; ///< A variant switch moved the index to the new variant's time.
    bool sourceChanged = false;        ///< The segment is of another variant than the one before it.
    std::uint32_t segmentStartMs = 0;  ///< Its place in the playlist; 0 for a live one.
};

} // namespace intake
