#include "RtpDepacketizer.h"

#include "base/ByteReader.h"
#include "engine/common/bitstream/AnnexB.h"

#include <algorithm>
#include <utility>

namespace intake {
namespace {

namespace h264 = bitstream::h264;

constexpr QM2Result kNoFrame = QERR_BUFFER_UNDERFLOW;
constexpr std::array<std::uint8_t, 3> kStartCode{0, 0, 1};
constexpr std::uint32_t kMinClockRate = 1000;
constexpr std::uint32_t kMaxVideoSpanMs = 33;
constexpr std::size_t kMaxParameterSetsSize = 1000;
constexpr std::size_t kMaxPictureSize = 0xA00000;

constexpr std::uint8_t kAacPayloadType = 98; // RFC 3640
constexpr std::uint8_t kRawAudioPayloadType = 99;

// RFC 6184, 5.7.1 and 5.8.
constexpr int kStapA = 24;
constexpr int kFuA = 28;
constexpr std::size_t kFuHeadersSize = 2;
constexpr std::uint8_t kFuStart = 0x80;
constexpr std::uint8_t kFuEnd = 0x40;
constexpr std::uint8_t kNalFlagBits = 0xE0;

void append(Bytes& to, ByteView bytes) {
    to.insert(to.end(), bytes.begin(), bytes.end());
}

RtpMediaInfo::Track readTrack(zr::ByteReader& reader) {
    RtpMediaInfo::Track track;
    track.codec = reader.u32le();
    track.clockRate = reader.u32le();
    append(track.spec, reader.bytes(reader.u32le()));
    track.baseTimestamp = reader.u32le();
    return track;
}

} // namespace

std::optional<RtpMediaInfo> RtpMediaInfo::read(ByteView header) {
    zr::ByteReader reader(header);
    const bool hasAudio = reader.u32le() != 0;
    RtpMediaInfo info{readTrack(reader), std::nullopt};
    if (hasAudio)
        info.audio = readTrack(reader);
    if (!reader.ok() || info.video.clockRate < kMinClockRate || (info.audio && info.audio->clockRate < kMinClockRate))
        return std::nullopt;
    return info;
}

std::optional<RtpDepacketizer::Packet> RtpDepacketizer::Packet::read(ByteView bytes) {
    // RFC 3550, 5.1. Cameras send no contributing sources and no extension.
    zr::ByteReader reader(bytes);
    Packet packet;
    reader.skip(1);
    const std::uint8_t markerAndType = reader.u8();
    packet.marker = markerAndType & 0x80;
    packet.payloadType = markerAndType & 0x7F;
    reader.skip(2);
    packet.timestamp = reader.u32be();
    reader.skip(4);
    packet.payload = reader.bytes(reader.remaining());
    return reader.ok() && !packet.payload.empty() ? std::optional(packet) : std::nullopt;
}

void RtpDepacketizer::TrackClock::start(std::uint32_t timestamp) {
    if (base)
        return;
    base = timestamp;
    startOffsetMs = toMs(timestamp - announcedBase);
}

std::uint32_t RtpDepacketizer::TrackClock::toMs(std::uint32_t ticks) const {
    return static_cast<std::uint32_t>(std::uint64_t{ticks} * 1000 / rate);
}

std::optional<std::uint32_t> RtpDepacketizer::TrackClock::spanTo(std::uint32_t timestamp) {
    const auto before = std::exchange(previous, timestamp);
    return before ? std::optional(toMs(timestamp - *before)) : std::nullopt;
}

RtpDepacketizer::RtpDepacketizer(const RtpMediaInfo& info) : m_video{info.video.clockRate, info.video.baseTimestamp} {
    if (info.audio)
        m_audio = {info.audio->clockRate, info.audio->baseTimestamp};
}

void RtpDepacketizer::restart() {
    m_video = {m_video.rate, m_video.announcedBase};
    m_audio = {m_audio.rate, m_audio.announcedBase};
    m_sps.clear();
    m_pps.clear();
    m_gathering = false;
}

QM2Result RtpDepacketizer::scan(ByteView bytes) {
    const auto packet = Packet::read(bytes);
    if (!packet)
        return QM2_OK;
    if (!m_videoPayloadType && packet->payloadType != kAacPayloadType && packet->payloadType != kRawAudioPayloadType)
        m_videoPayloadType = packet->payloadType;
    return packet->payloadType == m_videoPayloadType ? takeParameterSets(packet->payload) : QM2_OK;
}

QM2Result RtpDepacketizer::takeParameterSets(ByteView payload) {
    if (h264::nalType(payload.front()) != kStapA)
        return takeParameterSet(payload);
    zr::ByteReader reader(payload.subspan(1));
    QM2Result result = QM2_OK;
    while (result == QM2_OK && reader.ok() && reader.remaining() != 0) {
        if (const ByteView nal = reader.bytes(reader.u16be()); !nal.empty())
            result = takeParameterSet(nal);
    }
    return result;
}

QM2Result RtpDepacketizer::takeParameterSet(ByteView nal) {
    const int type = h264::nalType(nal.front());
    if (type != h264::kSps && type != h264::kPps)
        return QM2_OK;
    Bytes& set = type == h264::kSps ? m_sps : m_pps;
    set.assign(kStartCode.begin(), kStartCode.end());
    append(set, nal);
    if (m_sps.size() + m_pps.size() > kMaxParameterSetsSize)
        return QM2_ERR_IPCAMERA_DATA_FORMAT;
    if (!m_sps.empty() && !m_pps.empty()) {
        m_parameterSets = std::exchange(m_sps, {});
        append(m_parameterSets, std::exchange(m_pps, {}));
    }
    return QM2_OK;
}

QM2Result RtpDepacketizer::push(ByteView bytes, ParsedFrame& frame) {
    const auto packet = Packet::read(bytes);
    if (!packet)
        return kNoFrame;
    return packet->payloadType == m_videoPayloadType ? pushVideo(*packet, frame) : pushAudio(*packet, frame);
}

QM2Result RtpDepacketizer::pushVideo(const Packet& packet, ParsedFrame& frame) {
    if (const QM2Result result = takeParameterSets(packet.payload); result != QM2_OK)
        return result;
    if (packet.payload.size() <= kFuHeadersSize)
        return kNoFrame;

    const int type = h264::nalType(packet.payload[0]);
    if (type == h264::kSlice || type == h264::kIdrSlice) {
        m_picture.assign(kStartCode.begin(), kStartCode.end());
        append(m_picture, packet.payload);
        return deliverPicture(packet.timestamp, frame);
    }
    if (type != kFuA)
        return kNoFrame;

    const std::uint8_t fuHeader = packet.payload[1];
    if (fuHeader & kFuStart) {
        m_picture.assign(kStartCode.begin(), kStartCode.end());
        m_picture.push_back(static_cast<std::uint8_t>((packet.payload[0] & kNalFlagBits) | h264::nalType(fuHeader)));
        m_gathering = true;
    }
    if (!m_gathering)
        return kNoFrame;
    append(m_picture, packet.payload.subspan(kFuHeadersSize));
    if (m_picture.size() > kMaxPictureSize)
        return QM2_ERR_IPCAMERA_DATA_FORMAT;
    return (fuHeader & kFuEnd) || packet.marker ? deliverPicture(packet.timestamp, frame) : kNoFrame;
}

QM2Result RtpDepacketizer::deliverPicture(std::uint32_t timestamp, ParsedFrame& frame) {
    m_gathering = false;
    const bool isKey = h264::nalType(m_picture[kStartCode.size()]) == h264::kIdrSlice;
    const std::uint32_t spanMs = std::min(m_video.spanTo(timestamp).value_or(kMaxVideoSpanMs), kMaxVideoSpanMs);
    if (!m_video.base && !isKey)
        return kNoFrame;
    m_video.start(timestamp);
    frame = {FrameKind::Video, m_picture, timeOf(timestamp, m_video, m_audio), spanMs, isKey};
    return QM2_OK;
}

QM2Result RtpDepacketizer::pushAudio(const Packet& packet, ParsedFrame& frame) {
    if (m_audio.rate == 0 || (packet.payloadType != kAacPayloadType && packet.payloadType != kRawAudioPayloadType))
        return kNoFrame;
    zr::ByteReader reader(packet.payload);
    if (packet.payloadType == kAacPayloadType)
        reader.skip(reader.u16be() / 8); // The headers of the access units, counted in bits.
    if (!reader.ok() || reader.remaining() == 0)
        return kNoFrame;

    m_audio.start(packet.timestamp);
    frame = {FrameKind::Audio, reader.bytes(reader.remaining()), timeOf(packet.timestamp, m_audio, m_video),
             m_audio.spanTo(packet.timestamp).value_or(0), 1};
    return QM2_OK;
}

std::uint32_t RtpDepacketizer::timeOf(std::uint32_t timestamp, const TrackClock& own, const TrackClock& other) {
    // The track that began later is put off by the difference.
    const bool beganLater = other.startOffsetMs != 0 && own.startOffsetMs > other.startOffsetMs;
    return own.toMs(timestamp - *own.base) + (beganLater ? own.startOffsetMs - other.startOffsetMs : 0);
}

} // namespace intake
