#pragma once

#include "engine/plugins/StreamIntake/parser/CPullLocalParser.h"
#include "engine/plugins/StreamIntake/source/IBaseSource.h"

#include <memory>

namespace intake {

/// Plays a local file synchronously: it opens its block input and its local pull parser on the caller's thread and
/// reads each track's frames straight from the demultiplexer when asked, with no worker and no frame arrays. A path
/// reads through the read-ahead buffer; a descriptor URL ("fd:") opens, and plays nothing.
///
/// Open and Close come from the owner's thread, with no read or seek under way; reads and seeks from any thread, which
/// the parser's lock puts in a row. The player's mode switches the timing of the audio and video reads on and off.
class CFileSource final : public IBaseSource {
public:
    CFileSource();
    ~CFileSource() override { Close(); }

    /// 0 for an empty URL, which opens nothing.
    QM2Result Open(const std::string& url) override;
    void Close() override;

    /// A buffer without data answers 0 with the size that the track's frames need in the frame. 1 without the
    /// track, 5 before opening.
    QM2Result ReadAudioFrame(std::span<std::uint8_t> buffer, QM2FrameInfo& frame) override;
    QM2Result ReadVideoFrame(std::span<std::uint8_t> buffer, QM2FrameInfo& frame) override;
    QM2Result ReadTextFrame(std::span<std::uint8_t> buffer, QM2FrameInfo& frame) override;
    /// The position reached comes back; the end of the video is no failure.
    QM2Result SeekAudioFrame(std::uint32_t& positionMs) override;
    QM2Result SeekVideoFrame(std::uint32_t& positionMs) override;
    QM2Result SeekTextFrame(std::uint32_t& positionMs) override;

    /// The next key frame's time, the container's flags, its brands (little-endian words: major brand, minor
    /// version, count, the compatible brands) and its two played values; without a parser these answer 0 and leave
    /// the value alone. Other ids are the base's.
    QM2Result GetConfig(const QM2Query& query) override;
    QM2Result SetConfig(const QM2Setting& setting) override;

private:
    QM2Result openParser();
    QM2Result read(CPullLocalParser::Track track, std::span<std::uint8_t> buffer, QM2FrameInfo& frame);
    QM2Result seek(CPullLocalParser::Track track, std::uint32_t& positionMs);
    QM2Result answerFromParser(const QM2Query& query);

    std::shared_ptr<IBaseIo> m_input;
    std::unique_ptr<CPullLocalParser> m_localParser;
};

} // namespace intake
