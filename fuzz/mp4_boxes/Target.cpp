// An MP4 file, local or streamed, through the demultiplexer: probe it, open it, list and describe the tracks, read
// every packet, seek each track and ask for its next key frame, and read on. The first byte picks the input mode and
// whether the input tells its length, as an HTTP body without Content-Length does not; the rest is the file.
#include "engine/plugins/StreamIntake/mp4/SpliterFormat.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

using namespace intake;
using namespace intake::mp4;

/// The file's bytes as a seekable input, of known length or not.
class MemoryFile final : public ISplitterIoInterface {
public:
    MemoryFile(std::span<const std::uint8_t> bytes, bool tellsLength) : m_bytes(bytes), m_tellsLength(tellsLength) {}
    QM2Result Read(std::span<std::uint8_t> into, std::size_t& bytesRead) override {
        const std::size_t left = m_position < m_bytes.size() ? m_bytes.size() - m_position : 0;
        bytesRead = std::min(left, into.size());
        if (bytesRead != 0)
            std::memcpy(into.data(), m_bytes.data() + m_position, bytesRead);
        m_position += bytesRead;
        return QM2_OK;
    }
    QM2Result Seek(SeekOrigin origin, std::int64_t offset) override {
        const std::int64_t base = origin == SeekOrigin::Begin ? 0
                                  : origin == SeekOrigin::End ? static_cast<std::int64_t>(m_bytes.size())
                                                              : static_cast<std::int64_t>(m_position);
        if (offset < -base || base + offset > static_cast<std::int64_t>(m_bytes.size()))
            return QERR_UNKNOWN;
        m_position = static_cast<std::size_t>(base + offset);
        return QM2_OK;
    }
    std::int64_t Tell() const override { return static_cast<std::int64_t>(m_position); }
    std::int64_t EndPosition() const override { return m_tellsLength ? static_cast<std::int64_t>(m_bytes.size()) : 0; }

private:
    std::span<const std::uint8_t> m_bytes;
    bool m_tellsLength;
    std::size_t m_position = 0;
};

// Enough for any sample of the seeds; a larger one is reported as too large and skipped.
constexpr std::uint32_t kBufferSize = 1 << 20;
constexpr int kMostPackets = 20000;

void readPackets(const SpliterFormat& format, Mp4Demuxer* handle, std::vector<std::uint8_t>& buffer) {
    for (int packets = 0; packets < kMostPackets; ++packets) {
        SpliterFrameInfo info;
        std::uint32_t id = 0;
        const QM2Result result = format.pfSpliterReadPacket(handle, &id, buffer.data(), kBufferSize, &info);
        if (result != QM2_OK && result != QERR_BUFFER_OVERFLOW)
            return;
    }
}

void describe(const SpliterFormat& format, Mp4Demuxer* handle, std::uint32_t id) {
    union {
        SpliterVideoInfo video;
        SpliterAudioInfo audio;
        SpliterTextInfo text;
    } info{};
    format.pfSpliterGetTrackInfo(handle, id, &info, sizeof(info));
    SpliterDecoderConfig config{id};
    std::uint32_t size = sizeof(config);
    format.pfSpliterGetConfig(handle, SPLITER_CFG_DECODER_CONFIG, &config, &size);
    SpliterKeyFrameTable keys{id};
    size = sizeof(keys);
    format.pfSpliterGetConfig(handle, SPLITER_CFG_KEYFRAME_TABLE, &keys, &size);
    SpliterOffsetQuery offset{id, 700};
    size = sizeof(offset);
    format.pfSpliterGetConfig(handle, SPLITER_CFG_OFFSET_OF_TIME, &offset, &size);
    SpliterTrackSize trackSize{id};
    size = sizeof(trackSize);
    format.pfSpliterGetConfig(handle, SPLITER_CFG_TRACK_SIZE, &trackSize, &size);
    std::vector<std::uint8_t> protection(kProtectionBufferSize);
    SpliterProtectionData data{id};
    data.buffer = protection.data();
    size = sizeof(data);
    format.pfSpliterGetConfig(handle, SPLITER_CFG_PROTECTION_DATA, &data, &size);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    auto probed = static_cast<std::uint32_t>(size - 1);
    Mp4SpliterFormat().pfSpliterProbe(data + 1, &probed);
    MemoryFile input({data + 1, size - 1}, (data[0] & 2) == 0);
    const SpliterIoCallbacks io{&input,
                                data[0] & 1 ? SpliterIoCallbacks::Mode::Stream : SpliterIoCallbacks::Mode::LocalFile};
    const SpliterFormat& format = Mp4SpliterFormat();
    Mp4Demuxer* handle = nullptr;
    if (format.pfSpliterOpen(&io, kOpenAllTracks, &handle) != QM2_OK) {
        // A streamed file keeps its handle for the open that follows more data.
        if (handle)
            format.pfSpliterClose(handle);
        return 0;
    }
    std::vector<std::uint8_t> buffer(kBufferSize);
    SpliterTrackList list;
    if (format.pfSpliterEnumTrack(handle, &list) == QM2_OK) {
        for (std::uint32_t id = 1; id <= list.count; ++id)
            describe(format, handle, id);
    }
    readPackets(format, handle, buffer);
    for (std::uint32_t id = 1; id <= list.count; ++id) {
        std::uint32_t time = 1500;
        format.pfSpliterSeek(handle, id, &time, id % 2 ? kSeekBefore : kSeekAfter);
        SpliterFrameInfo info;
        SpliterTextStyle style;
        info.pTextStyle = &style;
        format.pfSpliterReadFrame(handle, id, buffer.data(), kBufferSize, &info);
        SpliterTrackTime next{id};
        std::uint32_t size = sizeof(next);
        format.pfSpliterGetConfig(handle, SPLITER_CFG_NEXT_KEYFRAME, &next, &size);
    }
    readPackets(format, handle, buffer);
    format.pfSpliterClose(handle);
    return 0;
}
