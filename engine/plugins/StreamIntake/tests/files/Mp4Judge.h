// ffprobe as the judge of what the MP4 reader hands out, and the clips it is judged on.
#pragma once

#include "engine/plugins/StreamIntake/mp4/SpliterFormat.h"
#include "engine/plugins/StreamIntake/tests/support/Streams.h"
#include "tests/support/Process.h"

#include <filesystem>
#include <map>

namespace intake::testing {

/// One packet as ffprobe lists it, times in ms on the file's own clock (edit lists left aside).
struct ProbedPacket {
    double ms = 0;
    bool key = false;
};
using ProbedStreams = std::map<int, std::vector<ProbedPacket>>;

/// The packets of every stream, by stream index.
ProbedStreams probePackets(const std::filesystem::path& file);

/// Compares one track's frames with ffprobe's stream: count, key flags, times within 1 ms. Sound has no key flags of
/// its own: the reader marks none, where ffprobe marks every packet.
void expectAgree(const std::vector<Frame>& ours, const std::vector<ProbedPacket>& judge, const std::string& what,
                 bool hasKeys = true);

struct Mp4Clip {
    std::string name;
    test::Command arguments; ///< For ffmpeg; the output is an MP4 file.
    QM2FourCC codec = fourcc::kH264;
    bool fragmented = false;
};
inline void PrintTo(const Mp4Clip& clip, std::ostream* out) {
    *out << clip.name;
}
std::filesystem::path makeMp4(const Mp4Clip& clip);
/// The table of kinds that the reader must agree with ffmpeg on.
const std::vector<Mp4Clip>& mp4Clips();

/// Seventeen picture tracks of ten pictures each.
std::filesystem::path seventeenTracks();

/// A file recorded with the client's own MP4 writer, from a clip with sound.
std::filesystem::path ourRecording();

/// Reads a file straight through the demultiplexer.
struct DemuxedFile {
    explicit DemuxedFile(ISplitterIoInterface& input,
                         mp4::SpliterIoCallbacks::Mode mode = mp4::SpliterIoCallbacks::Mode::LocalFile);
    ~DemuxedFile();

    /// Every packet to the end, by track id; the first failure other than the end stops it.
    QM2Result readAll();
    Bytes decoderConfig(std::uint32_t track) const;

    const mp4::SpliterFormat& format = mp4::Mp4SpliterFormat();
    mp4::SpliterIoCallbacks io;
    mp4::Mp4Demuxer* handle = nullptr;
    QM2Result opened = QM2_OK;
    std::map<std::uint32_t, std::vector<Frame>> tracks;
};

/// The bytes of a file in memory, as an input of known length.
class MemoryInput final : public ISplitterIoInterface {
public:
    explicit MemoryInput(Bytes bytes) : m_bytes(std::move(bytes)) {}
    QM2Result Read(std::span<std::uint8_t> into, std::size_t& bytesRead) override;
    QM2Result Seek(SeekOrigin origin, std::int64_t offset) override;
    std::int64_t Tell() const override { return m_position; }
    std::int64_t EndPosition() const override { return static_cast<std::int64_t>(m_bytes.size()); }

private:
    Bytes m_bytes;
    std::int64_t m_position = 0;
};

} // namespace intake::testing
