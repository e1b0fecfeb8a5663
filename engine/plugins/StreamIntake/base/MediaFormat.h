// What a parser knows about its tracks, and the frames it cuts.
#pragma once

#include "SourceCodes.h"
#include "VideoTrack.h"
#include "base/Bytes.h"
#include "engine/include/QM2Config.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace intake {

using zr::Bytes;
using zr::ByteView;

inline constexpr std::uint32_t kMaxAudioFrameSize = 0x40000;

struct AudioFormat {
    QM2FourCC codec = 0;
    std::uint32_t durationMs = 0;
    std::uint32_t channels = 0;
    std::uint32_t bitsPerSample = 0;
    std::uint32_t blockAlign = 0;
    std::uint32_t samplingRate = 0;
    std::uint32_t bitrate = 0;
    std::uint32_t maxFrameSize = 0;
    QM2SpecData data;

    bool soundsLike(const AudioFormat& other) const {
        const bool sameData = data.info.empty() || other.data.info.empty() || data.info == other.data.info;
        return codec == other.codec && samplingRate == other.samplingRate && channels == other.channels &&
               bitsPerSample == other.bitsPerSample && sameData;
    }
};

/// The byte that a silent frame of `codec` consists of.
constexpr std::uint8_t silentByteOf(QM2FourCC codec) {
    return codec == fourcc::kG711A ? 0xD5 : codec == fourcc::kG711U ? 0xFF : 0x00;
}

struct VideoFormat : VideoTrack {
    std::uint32_t rotationDegrees = 0;
    QM2SpecData data;

    bool isAnnexB() const { return codec == fourcc::kH264 || codec == fourcc::kHevc; }
    bool showsLike(const VideoFormat& other) const {
        return codec == other.codec && width == other.width && height == other.height &&
               rotationDegrees == other.rotationDegrees;
    }
};

struct TextFormat {
    std::uint32_t maxFrameSize = 0;
    std::uint32_t durationMs = 0;
};

/// The camera switches its region zoom at `startMs`.
struct FocalZoomInfo {
    std::uint32_t startMs = 0;
    bool enabled = false;
};

enum class FrameKind { Audio, Video, Text, Faces };

struct ParsedFrame {
    FrameKind kind = FrameKind::Video;
    ByteView data; ///< Owned by the parser, and valid until its next call.
    std::uint32_t startMs = 0;
    std::uint32_t spanMs = 0;
    std::uint32_t sync = 0;                  ///< Non-zero for a key frame.
    std::optional<std::uint32_t> lostAtMs{}; ///< Audio only: sound was lost before this frame.
};

} // namespace intake
