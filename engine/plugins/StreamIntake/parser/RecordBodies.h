// The bodies of the records that cameras and the cloud store send. Every count and length is checked against the body;
// a body that fails the check yields nothing.
#pragma once

#include "engine/plugins/StreamIntake/base/MediaFormat.h"
#include "flowrelay/include/StreamFrameHeader.h"

namespace intake {

/// Types that only cloud recordings use. Their values travel in the header.
namespace cloud_record {
inline constexpr TRB::RecordType kRawStartTime{6};
inline constexpr TRB::RecordType kRawEndTime{7};
inline constexpr TRB::RecordType kNextRawId{9};
inline constexpr TRB::RecordType kCurrentRawId{10};
inline constexpr TRB::RecordType kSessionId{11};
inline constexpr TRB::RecordType kPlaybackSpeed{12};
inline constexpr TRB::RecordType kNextIndexId{14};
inline constexpr TRB::RecordType kGopSize{16};
inline constexpr TRB::RecordType kNextSectionId{17};

constexpr std::int64_t wideValue(const TRB::StreamFrameHeader& header) {
    return static_cast<std::int64_t>(std::uint64_t{header.dwSeqNum} << 32 | header.dwTimeStart);
}
} // namespace cloud_record

struct ConfigBody {
    QM2FourCC videoCodec = 0;
    QM2FourCC audioCodec = 0;
    ByteView codecData;
    std::optional<QM2FishEyeParam> fisheye; ///< Clamped to the picture.
};

/// `fisheyeSize` bytes at the end of the body are the lens circle, when they are enough for one.
std::optional<ConfigBody> readConfigBody(ByteView body, std::size_t fisheyeSize);

struct KeyFrameTable {
    struct Entry {
        std::uint32_t position = 0;
        std::uint32_t timeMs = 0;
    };

    static std::optional<KeyFrameTable> read(ByteView body);
    void append(const KeyFrameTable& more);
    /// Keeps the entries from `startMs` to before `endMs`, and moves both bounds onto the entries kept.
    void narrow(std::uint32_t& startMs, std::uint32_t& endMs);

    std::uint32_t streamSize = 0;
    std::uint32_t durationMs = 0;
    std::vector<Entry> entries;
};

/// Widens the faces of a record to the 60 bytes each that the player takes.
bool readFaces(ByteView body, Bytes& faces);

} // namespace intake
