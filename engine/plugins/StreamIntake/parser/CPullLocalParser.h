#pragma once

#include "TaggedInput.h"
#include "base/Bytes.h"
#include "engine/plugins/StreamIntake/base/MediaFormat.h"
#include "engine/plugins/StreamIntake/io/ISplitterIoInterface.h"
#include "engine/plugins/StreamIntake/mp4/SpliterFormat.h"

#include <mutex>
#include <optional>

namespace intake {

/// The pull parser for a local file that it reads straight through the demultiplexer, track by track, without a
/// packet buffer. Its own lock covers every read and seek, so that the tracks may be read from different threads.
class CPullLocalParser {
public:
    enum class Track { Audio, Video, Text };

    ~CPullLocalParser();

    /// 3 when the input holds no file it can read.
    QM2Result Open(ISplitterIoInterface& input);
    void Close();
    /// Into `buffer`; its results are the source's (0x400D at the end, 0x4010 or 0x4011 for a buffer too small, with
    /// the size needed in the frame).
    QM2Result ReadFrame(Track track, std::span<std::uint8_t> buffer, mp4::SpliterFrameInfo& frame);
    QM2Result Seek(Track track, std::uint32_t& timeMs);
    /// The size that a buffer for the track's frames needs; nothing without the track.
    std::optional<std::uint32_t> maxFrameSize(Track track) const;
    /// After the current video position.
    std::optional<std::uint32_t> nextKeyFrameMs();
    /// A record of the demultiplexer's by its id, with the demultiplexer's result; 5 before opening.
    QM2Result demuxerConfig(std::uint32_t id, void* record, std::uint32_t size);
    std::array<std::uint32_t, 2> playedValues();
    /// The tracks as the file describes them, with their decoder configurations; set by Open.
    const std::optional<AudioFormat>& audio() const { return m_audio; }
    const std::optional<VideoFormat>& video() const { return m_video; }
    const std::optional<TextFormat>& text() const { return m_text; }
    bool isSeekable();
    /// The demultiplexer's id of the track, which the file has unless this is empty.
    std::optional<std::uint32_t> idOf(Track track) const { return m_ids[static_cast<int>(track)]; }
    /// The first frame of each track, read while opening.
    const zr::Bytes& firstFrame(Track track) const { return m_first[static_cast<int>(track)]; }

    /// What a demultiplexer's result means to the source.
    static QM2Result sourceResult(QM2Result demultiplexer);

private:
    void prime(Track track);
    void describe(Track track, std::uint32_t id);
    Bytes decoderConfig(std::uint32_t id) const;

    mutable std::mutex m_mutex;
    const mp4::SpliterFormat& m_format = mp4::Mp4SpliterFormat();
    TaggedInput m_input; ///< Over the input given to Open.
    mp4::SpliterIoCallbacks m_io;
    mp4::Mp4Demuxer* m_handle = nullptr;
    std::optional<std::uint32_t> m_ids[3];
    std::uint32_t m_maxSizes[3]{};
    zr::Bytes m_first[3];
    std::optional<AudioFormat> m_audio;
    std::optional<VideoFormat> m_video;
    std::optional<TextFormat> m_text;
};

} // namespace intake
