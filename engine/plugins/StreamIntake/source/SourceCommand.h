#pragma once

#include "engine/plugins/StreamIntake/base/UrlKinds.h"

#include <string>

namespace intake {

enum class SourceCommand {
    Start = 256,
    Stop = 261,
    BufferTime = 262,
    Stopping = 263,
    Reconnect = 264,
    Seek = 265,
    OpenNext = 266,
    ReadIndexTable = 267,
    UpdateUrl = 269,
    ParserProbe = 270,
    SendStatistics = 271,
    End = 272,
};

/// How a Start begins its media.
enum class StartMode : std::uint32_t {
    Single = 1,
    TimelineUnit = 3, ///< A unit of the multi-source splitter's timeline.
};

/// An order for a source's worker.
struct _tagCommandParam {
    SourceCommand id = SourceCommand::Start;
    std::string url{};

    // Start and ParserProbe.
    ParserType parserType = ParserType::None; ///< None: as the URL says.
    IoType ioType = IoType::None;
    std::uint32_t openAttempts = 0;
    std::uint32_t dwIndex = 0; ///< Of the segment, which is the last when this equals `dwTotalIndex`.
    std::uint32_t dwTotalIndex = 0;
    std::int64_t basicTimeMs = 0;
    StartMode startMode = StartMode::Single;

    /// Start and Seek: the time to go to. OpenNext: where a switched stream goes on. ReadIndexTable: the table's
    /// offset.
    std::optional<std::int64_t> position{};
    /// BufferTime: the level. ReadIndexTable: the table's size. SendStatistics: the task.
    std::uint32_t amount = 0;
    /// Seek: the frames buffered stay.
    bool keepFrames = false;
    /// OpenNext and its Start: they serve a seek, for which the frames were dropped.
    bool forSeek = false;
    /// Start: the stream jumps forward, so the reader is told that frames were lost before the first of it.
    bool framesLost = false;

    std::optional<std::uint32_t> notBefore{}; ///< A tick: the command is a retry that bides its time.
};

} // namespace intake
