#include "CPushExternalBufParser.h"

#include <algorithm>
#include <cstring>

namespace intake {
namespace {

constexpr std::size_t kRecordHeader = 12;
constexpr std::uint32_t kMaxRecord = CPushExternalBufParser::kRingBytes;

std::uint32_t u32At(const std::uint8_t* bytes) {
    std::uint32_t value = 0;
    std::memcpy(&value, bytes, sizeof(value));
    return value;
}

} // namespace

QM2Result CPushExternalBufParser::Initialization(const ParserOpenParam& param) {
    m_description = param.inputAudio;
    m_framed = param.framedInput;
    m_nextStartMs = param.unframedStartMs;
    const int result = m_ring.Alloc(kRingBytes);
    m_log.info("CPushExternalBufParser::Initialization, Out, hr:%d\r\n", result);
    return result == 0 ? QM2_OK : QERR_NO_MEMORY;
}

std::span<std::uint8_t> CPushExternalBufParser::writeBuffer() {
    std::uint32_t length = 0;
    std::uint8_t* room = m_ring.GetWritePtr(0, &length, false);
    return room ? std::span(room, length) : std::span<std::uint8_t>{};
}

void CPushExternalBufParser::commit(std::size_t length) {
    m_ring.Commit(static_cast<std::uint32_t>(length));
}

QM2Result CPushExternalBufParser::Open() {
    if (m_audio)
        return QM2_OK;
    if (!m_description || m_description->codec == 0)
        return QERR_STOPPED;
    AudioFormat format = *m_description;
    if (format.codec == fourcc::kG711A || format.codec == fourcc::kG711U) {
        // 5 ms of sound in 1/4000 s units: a 20 ms frame.
        m_unframedSize = (format.samplingRate * format.bitsPerSample * format.channels * 5 & 0x3FFFFFFF) / 4000;
    }
    format.maxFrameSize = kMaxAudioFrameSize;
    m_log.info("codec audio %u\r\n", format.codec);
    if (format.data.info.empty()) {
        m_log.info("samplerate:%u\r\n", format.samplingRate);
        m_log.info("channel:%u\r\n", format.channels);
        format.data.info = makeAudioSpec(format.samplingRate, format.channels);
        m_log.info("audio spec\r\n");
    }
    m_audio = format;
    return QM2_OK;
}

QM2Result CPushExternalBufParser::takeFramed(ParsedFrame& frame) {
    std::uint32_t length = 0;
    const std::uint8_t* data = m_ring.GetReadPtr(0, &length);
    if (!data || length < kRecordHeader)
        return QERR_HTTP_DATA_NOT_READY;
    const std::uint32_t total = u32At(data);
    if (total < 8 || total > kMaxRecord)
        return QERR_UNSUPPORTED;
    if (length < total + 4u)
        return QERR_HTTP_DATA_NOT_READY;
    frame.startMs = u32At(data + 4);
    frame.spanMs = u32At(data + 8);
    m_frame.assign(data + kRecordHeader, data + total + 4);
    m_ring.Consume(total + 4);
    return QM2_OK;
}

QM2Result CPushExternalBufParser::takeUnframed(ParsedFrame& frame) {
    std::uint32_t length = 0;
    const std::uint8_t* data = m_ring.GetReadPtr(m_unframedSize, &length);
    if (!data || length == 0)
        return QERR_HTTP_DATA_NOT_READY;
    // Other codecs than G.711 have no frame size of their own: what has come goes as one frame.
    const std::uint32_t size = m_unframedSize != 0 ? m_unframedSize : length;
    m_frame.assign(size, silentByteOf(m_audio->codec));
    const std::uint32_t taken = std::min(length, size);
    std::memcpy(m_frame.data(), data, taken);
    m_ring.Consume(taken);
    frame.startMs = m_nextStartMs;
    frame.spanMs = kUnframedSpanMs;
    m_nextStartMs += kUnframedSpanMs;
    return QM2_OK;
}

QM2Result CPushExternalBufParser::ReadFrame(ParsedFrame& frame) {
    if (!m_audio)
        return QERR_HTTP_DATA_NOT_READY;
    if (m_ring.GetDataLength() == 0) {
        if (m_bEnd)
            endTracks();
        return QERR_HTTP_DATA_NOT_READY;
    }
    frame.kind = FrameKind::Audio;
    if (const QM2Result result = m_framed ? takeFramed(frame) : takeUnframed(frame); result != QM2_OK)
        return result;
    frame.data = m_frame;
    frame.sync = 1;
    if (!m_audioBase)
        m_audioBase = frame.startMs;
    frame.startMs = static_cast<std::uint32_t>(
        std::max<std::int64_t>(std::int64_t{frame.startMs} + m_llBasicTime - *m_audioBase, 0));
    return QM2_OK;
}

} // namespace intake
