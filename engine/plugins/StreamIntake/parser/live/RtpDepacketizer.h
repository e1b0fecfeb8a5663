#pragma once

#include "engine/plugins/StreamIntake/base/MediaFormat.h"

namespace intake {

/// What a peer says about its stream in front of the first RTP packet.
struct RtpMediaInfo {
    struct Track {
        QM2FourCC codec = 0;
        std::uint32_t clockRate = 0;
        Bytes spec;
        std::uint32_t baseTimestamp = 0;
    };

    /// Nothing for a header that is cut short or states a clock of less than one tick per millisecond.
    static std::optional<RtpMediaInfo> read(ByteView header);

    Track video;
    std::optional<Track> audio;
};

/// Turns RTP packets of H.264 (RFC 6184) and of sound into frames, timed in ms from the first of each track.
class RtpDepacketizer {
public:
    explicit RtpDepacketizer(const RtpMediaInfo& info);

    /// Takes only the parameter sets of a packet. The first packet decides which payload type is the video.
    QM2Result scan(ByteView packet);
    /// QM2_OK when the packet completes a frame, which is valid until the next call; QERR_BUFFER_UNDERFLOW when not.
    QM2Result push(ByteView packet, ParsedFrame& frame);
    /// The latest sequence and picture parameter set, behind start codes; empty until both have come.
    ByteView parameterSets() const { return m_parameterSets; }
    void restart();

private:
    struct Packet {
        static std::optional<Packet> read(ByteView bytes);

        std::uint8_t payloadType = 0;
        bool marker = false;
        std::uint32_t timestamp = 0;
        ByteView payload;
    };

    struct TrackClock {
        std::uint32_t rate = 0;
        std::uint32_t announcedBase = 0;
        std::optional<std::uint32_t> base{};
        std::optional<std::uint32_t> previous{};
        std::uint32_t startOffsetMs = 0; ///< How long after the announced base the first frame came.

        void start(std::uint32_t timestamp);
        std::uint32_t toMs(std::uint32_t ticks) const;
        std::optional<std::uint32_t> spanTo(std::uint32_t timestamp);
    };

    QM2Result takeParameterSets(ByteView payload);
    QM2Result takeParameterSet(ByteView nal);
    QM2Result pushVideo(const Packet& packet, ParsedFrame& frame);
    QM2Result pushAudio(const Packet& packet, ParsedFrame& frame);
    QM2Result deliverPicture(std::uint32_t timestamp, ParsedFrame& frame);
    static std::uint32_t timeOf(std::uint32_t timestamp, const TrackClock& own, const TrackClock& other);

    TrackClock m_video;
    TrackClock m_audio;
    std::optional<std::uint8_t> m_videoPayloadType;
    Bytes m_sps;
    Bytes m_pps;
    Bytes m_parameterSets;
    Bytes m_picture;
    bool m_gathering = false;
};

} // namespace intake
