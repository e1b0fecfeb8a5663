#include "CPushLiveRTPParser.h"

#include "base/ByteReader.h"

namespace intake {
namespace {

using TRB::RecordType;

constexpr std::size_t kWordSize = 4;

constexpr std::uint32_t kStatusP2p = 0xFFF7;
constexpr std::uint32_t kStatusFullRelay = 0xFFF8;
constexpr std::uint32_t kStatusConnectionLimit = 0xFFFD;
constexpr std::uint32_t kStatusRelayFailure = 0xFFFE;

// In place of a packet's length the two failures are one lower.
constexpr std::uint32_t kLengthConnectionLimit = 0xFFFC;
constexpr std::uint32_t kLengthRelayFailure = 0xFFFD;

} // namespace

QM2Result CPushLiveRTPParser::Initialization(const ParserOpenParam& param) {
    m_fullRelay = param.newP2pMode;
    m_expectsStatusWord = !param.newP2pMode;
    return CPushLiveViewParser::Initialization(param);
}

QM2Result CPushLiveRTPParser::takeStatusWord() {
    if (!m_expectsStatusWord)
        return QM2_OK;
    zr::ByteReader reader(unread());
    const std::uint32_t word = reader.u32le();
    if (!reader.ok())
        return awaitInput(QERR_HTTP_NOBUFFERS);

    if (word == kStatusConnectionLimit) {
        m_log.error("Connection Limit Error %x", word);
        return QERR_CONNECTION_LIMIT;
    }
    if (word == kStatusRelayFailure) {
        m_log.error("Full Relay Error");
        return QERR_FULL_RELAY;
    }
    if (word == kStatusFullRelay || word == kStatusP2p)
        consume(kWordSize);
    m_fullRelay = m_fullRelay || word == kStatusFullRelay;
    m_expectsStatusWord = false;
    return QM2_OK;
}

QM2Result CPushLiveRTPParser::scanHeader() {
    if (const QM2Result status = takeStatusWord(); status != QM2_OK)
        return status;
    if (m_fullRelay)
        return CPushLiveViewParser::scanHeader();
    const QM2Result result = m_rtp ? QM2_OK : scanMediaInfo();
    return result == QM2_OK ? scanPackets() : result;
}

QM2Result CPushLiveRTPParser::ReadFrame(ParsedFrame& frame) {
    QM2Result result = takeStatusWord();
    if (result == QM2_OK)
        result = m_fullRelay ? CPushLiveViewParser::ReadFrame(frame) : readPacketFrame(frame);
    return result == QERR_HTTP_NOBUFFERS ? QERR_HTTP_DATA_NOT_READY : result;
}

QM2Result CPushLiveRTPParser::Seek(std::int64_t& positionMs) {
    if (m_rtp)
        m_rtp->restart();
    m_expectsStatusWord = m_fullRelay && !m_param.newP2pMode;
    return CPushLiveViewParser::Seek(positionMs);
}

// ---- Records ----

std::optional<CPushParser::Framing> CPushLiveRTPParser::framingOf(ByteView bytes) const {
    const std::size_t prefix = m_param.newP2pMode ? 0 : kWordSize;
    auto framing = bytes.size() > prefix ? CPushLiveViewParser::framingOf(bytes.subspan(prefix)) : std::nullopt;
    if (framing) {
        framing->bodyOffset += prefix;
        framing->size += prefix;
    }
    return framing;
}

bool CPushLiveRTPParser::isValidType(RecordType type) const {
    return type != RecordType::SegmentEnd && CPushLiveViewParser::isValidType(type);
}

QM2Result CPushLiveRTPParser::scanRecord(const Record& record) {
    constexpr std::size_t kIndexDurationOffset = 8;
    if (record.header.type == RecordType::FileIndex) {
        zr::ByteReader reader(record.body);
        reader.skip(kIndexDurationOffset);
        m_keyFrames.durationMs += reader.u32le();
    }
    return record.header.type == RecordType::KeyFrameTable ? kNextRecord : CPushLiveViewParser::scanRecord(record);
}

QM2Result CPushLiveRTPParser::parseRecord(const Record& record, ParsedFrame& frame) {
    const bool ignored = record.header.type == RecordType::KeyFrameTable || record.header.type == RecordType::FaceInfo;
    return ignored ? kNextRecord : CPushLiveViewParser::parseRecord(record, frame);
}

// ---- RTP packets ----

QM2Result CPushLiveRTPParser::cutPacket(std::size_t offset, ByteView& packet) {
    zr::ByteReader reader(unread().subspan(offset));
    const std::uint32_t length = reader.u32le();
    if (length == kLengthConnectionLimit)
        return QERR_CONNECTION_LIMIT;
    if (length == kLengthRelayFailure)
        return QERR_FULL_RELAY;
    if (length > bufferSize() - kWordSize)
        return QM2_ERR_IPCAMERA_DATA_FORMAT;
    packet = reader.bytes(length);
    return reader.ok() ? QM2_OK : awaitInput(QERR_HTTP_NOBUFFERS);
}

QM2Result CPushLiveRTPParser::scanMediaInfo() {
    ByteView header;
    if (const QM2Result cut = cutPacket(0, header); cut != QM2_OK)
        return cut;
    const auto info = RtpMediaInfo::read(header);
    if (!info)
        return QERR_UNSUPPORTED;
    consume(kWordSize + header.size());

    if (info->audio) {
        announceAudio(info->audio->codec != 0 ? info->audio->codec : fourcc::kAac);
        m_audio->data.info = info->audio->spec;
    }
    m_rtp.emplace(*info);
    return m_audio && m_audio->data.empty() ? QM2_ERR_TIMELINE_AUDIOVIDEO_CONFIG : QM2_OK;
}

QM2Result CPushLiveRTPParser::scanPackets() {
    while (m_rtp->parameterSets().empty()) {
        ByteView packet;
        QM2Result result = cutPacket(m_scannedPacketBytes, packet);
        if (result == QM2_OK)
            result = m_rtp->scan(packet);
        if (result != QM2_OK)
            return result;
        m_scannedPacketBytes += kWordSize + packet.size();
    }
    setPendingVideo(fourcc::kH264, m_rtp->parameterSets());
    adoptPendingVideo();
    return QM2_OK;
}

QM2Result CPushLiveRTPParser::readPacketFrame(ParsedFrame& frame) {
    QM2Result result = kNextRecord;
    while (result == kNextRecord) {
        ByteView packet;
        if (const QM2Result cut = cutPacket(0, packet); cut != QM2_OK)
            return cut;
        consume(kWordSize + packet.size());
        result = m_rtp->push(packet, frame);
    }
    setPendingVideo(fourcc::kH264, m_rtp->parameterSets());
    return result;
}

} // namespace intake
