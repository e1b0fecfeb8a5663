#include "CPushSDCardDataParser.h"

#include "base/ByteReader.h"
#include "engine/plugins/StreamIntake/parser/VideoSpec.h"

#include <algorithm>

namespace intake {
namespace {

using TRB::RecordType;

constexpr std::size_t kLengthFieldSize = 4;
constexpr std::size_t kEncodeFormatOffset = 6;
constexpr std::size_t kScrambledFlagOffset = 7;
constexpr std::size_t kPayloadOffset = 28;
constexpr std::size_t kParameterSetsOffset = 36;
constexpr std::int16_t kFrameSpanMs = 33;
constexpr std::size_t kMaxKeyLength = 39;

QM2FourCC codecOf(std::uint8_t encodeFormat) {
    switch (encodeFormat) {
    case 1: return fourcc::kH264;
    case 6: return fourcc::kG711A;
    case 7: return fourcc::kG711U;
    case 8: return fourcc::kHevc;
    default: return 0;
    }
}

} // namespace

void descrambleCardPayload(std::span<std::uint8_t> payload, std::string_view key) {
    constexpr std::size_t kBlockSize = 64;
    for (std::size_t block = 0; !key.empty() && block < payload.size() / kBlockSize; ++block) {
        const std::size_t inBlock =
            std::max<std::size_t>(static_cast<std::uint8_t>(key[block % key.size()]) % kBlockSize, 1);
        payload[block * kBlockSize + inBlock] ^= payload[block * kBlockSize + inBlock - 1];
    }
}

QM2Result CPushSDCardDataParser::Initialization(const ParserOpenParam& param) {
    if (param.key.size() > kMaxKeyLength || std::ranges::any_of(param.key, [](unsigned char c) { return c >= 0x80; }))
        return QM2_ERR_INVALID_PARAM;
    m_keepsScannedRecords = true;
    return CPushLiveViewParser::Initialization(param);
}

QM2Result CPushSDCardDataParser::Seek(std::int64_t& positionMs) {
    const QM2Result result = CPushLiveViewParser::Seek(positionMs);
    m_bHasChanged = false; // This framing has no mark for new data.
    return result;
}

std::optional<CPushParser::Framing> CPushSDCardDataParser::framingOf(ByteView bytes) const {
    zr::ByteReader reader(bytes);
    Framing framing;
    framing.size = kLengthFieldSize + std::uint64_t{reader.u32le()};
    framing.header.type = RecordType{reader.u8()};
    if (!reader.ok())
        return std::nullopt;

    if (framing.header.isMedia()) {
        framing.header.flag = reader.u8() != 0;
        reader.skip(2);
        framing.header.dwBodySize = reader.u32le();
        framing.header.dwTimeStart = reader.u32le();
        framing.header.dwTimeSpan = kFrameSpanMs;
        framing.bodyOffset = kPayloadOffset;
    } else if (framing.header.type == RecordType::VideoConfig && framing.size > kParameterSetsOffset) {
        framing.header.dwBodySize = static_cast<std::uint32_t>(framing.size - kParameterSetsOffset);
        framing.bodyOffset = kParameterSetsOffset;
    }
    return reader.ok() ? std::optional(framing) : std::nullopt;
}

bool CPushSDCardDataParser::isValidType(RecordType type) const {
    return type >= RecordType::AudioFrame && type <= RecordType::VideoConfig;
}

QM2Result CPushSDCardDataParser::scanRecord(const Record& record) {
    if (record.header.type != RecordType::VideoFrame)
        return kNextRecord;
    const QM2FourCC codec = codecOf(record.bytes[kEncodeFormatOffset]);
    if (codec == 0) {
        m_log.error("invalid encode format:%d.", record.bytes[kEncodeFormatOffset]);
        return kNextRecord;
    }

    descramble(record);
    announceVideo(codec);
    setPendingVideo(m_video->codec, VideoSpecFind(m_video->codec, record.body));
    adoptPendingVideo();
    return m_video->data.empty() ? kNextRecord : QM2_OK;
}

QM2Result CPushSDCardDataParser::parseRecord(const Record& record, ParsedFrame& frame) {
    if (record.header.type == RecordType::VideoConfig)
        setPendingVideo(m_pendingVideo.codec, record.body);
    if (!record.header.isMedia())
        return kNextRecord;
    descramble(record);
    return takeMedia(record, frame);
}

void CPushSDCardDataParser::descramble(const Record& record) {
    // Clearing the flag keeps a packet that was met while opening from being turned twice.
    if (std::uint8_t& scrambled = record.bytes[kScrambledFlagOffset]; scrambled == 1) {
        descrambleCardPayload(record.body, m_param.key);
        scrambled = 0;
    }
}

} // namespace intake
