#pragma once

#include "engine/include/QM2Config.h"
#include "engine/plugins/StreamIntake/io/IBaseIo.h"
#include "engine/plugins/StreamIntake/parser/CPullLocalParser.h"

#include <memory>

namespace intake {

/// Plays a local file synchronously: it opens its block input and its local pull parser on the caller's thread and
/// reads each track's frames straight from the demultiplexer when asked, with no worker and no frame arrays. A path
/// reads through the read-ahead buffer; a descriptor URL ("fd:") opens, and plays nothing.
class CFileSource {
public:
    enum class Status { Idle, Opening, Opened };

    ~CFileSource() { Close(); }

    /// 0 for an empty URL, which opens nothing.
    QM2Result Open(const std::string& url);
    void Close();
    Status status() const { return m_status; }

    /// An empty buffer answers 0 with the size that the track's frames need in the frame. 1 without the track, 5
    /// before opening.
    QM2Result ReadAudioFrame(std::span<std::uint8_t> buffer, QM2FrameInfo& frame);
    QM2Result ReadVideoFrame(std::span<std::uint8_t> buffer, QM2FrameInfo& frame);
    QM2Result ReadTextFrame(std::span<std::uint8_t> buffer, QM2FrameInfo& frame);
    /// The position reached comes back; the end of the video is no failure.
    QM2Result SeekAudioFrame(std::uint32_t& positionMs);
    QM2Result SeekVideoFrame(std::uint32_t& positionMs);
    QM2Result SeekTextFrame(std::uint32_t& positionMs);
    std::optional<std::uint32_t> nextKeyFrameMs() { return m_parser ? m_parser->nextKeyFrameMs() : std::nullopt; }

    /// The next key frame's time, the container's flags, its brands (little-endian words: major brand, minor
    /// version, count, the compatible brands) and its two played values; other ids are not known here (4). Without a
    /// parser these answer 0 and leave the value alone.
    QM2Result GetConfig(const QM2Query& query);

private:
    QM2Result read(CPullLocalParser::Track track, std::span<std::uint8_t> buffer, QM2FrameInfo& frame);
    QM2Result seek(CPullLocalParser::Track track, std::uint32_t& positionMs);

    std::shared_ptr<IBaseIo> m_input;
    std::unique_ptr<CPullLocalParser> m_parser;
    Status m_status = Status::Idle;
};

} // namespace intake
