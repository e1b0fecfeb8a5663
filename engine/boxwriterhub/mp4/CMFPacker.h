// What a writer of media files offers. Times are in units of 100 ns.
#pragma once

#include "base/Bytes.h"

#include <array>
#include <filesystem>
#include <vector>

namespace mp4 {

inline constexpr double kUnitsPerSecond = 10'000'000;

/// A box type, a brand or a handler.
using FourCC = std::uint32_t;

constexpr FourCC code(const char (&text)[5]) {
    FourCC value = 0;
    for (int i = 0; i < 4; ++i)
        value = value << 8 | static_cast<std::uint8_t>(text[i]);
    return value;
}

enum class Result {
    Ok = 0,
    WriteFailed = -1,
    CloseFailed = -3,
    CannotCreate = -4,
    InvalidArgument = -6,
    BadAccessUnit = -9,
    FileTypeFailed = -11,
    MediaDataFailed = -12,
    MovieFailed = -13,
    NoTrack = -15,
    BadDecoderConfig = -31,
    EmptySample = -35,
    UserDataFailed = -61,
    ProfileFailed = -64,
};

enum class VideoCodec { Mpeg4 = 1, H264 = 2, H263 = 3, MotionJpeg = 12, H264Mvc = 18, H265 = 20 };

enum class AudioCodec {
    Aac = 4,
    AmrNarrowband = 5,
    Mp3 = 8,
    ImaAdpcm = 10,
    RawPcm = 13,
    MuLaw = 14,
    MsAdpcm = 15,
    BigEndianPcm = 16,
    LittleEndianPcm = 17,
    ALaw = 19,
};

constexpr bool isAdpcm(AudioCodec codec) {
    return codec == AudioCodec::ImaAdpcm || codec == AudioCodec::MsAdpcm;
}

/// Sound whose tables count single sound frames rather than packets.
constexpr bool isPcmLike(AudioCodec codec) {
    return codec != AudioCodec::Aac && codec != AudioCodec::AmrNarrowband && codec != AudioCodec::Mp3;
}

struct VideoParams {
    VideoCodec codec = VideoCodec::H264;
    std::uint32_t width = 0; ///< The stream's first sequence parameter set overrules the size.
    std::uint32_t height = 0;
    double frameIntervalMs = 0; ///< 0 when unknown.
};

struct AudioParams {
    AudioCodec codec = AudioCodec::Aac;
    std::uint32_t channels = 0;
    std::uint32_t sampleRate = 0;
    std::uint32_t bitsPerSample = 16;
    std::uint32_t dataRate = 0;       ///< Bits per second.
    std::uint32_t blockAlignment = 0; ///< Bytes in a sound frame, or in a block of ADPCM.
    /// ADPCM only: the samples in a block and, for Microsoft's, the count of coefficient pairs and the pairs.
    std::vector<std::uint16_t> extraWords;
};

class CMFPacker {
public:
    virtual ~CMFPacker() = default;

    virtual Result Open(const std::filesystem::path& path) = 0;
    /// Completes the file; destruction alone does not.
    virtual Result Close() = 0;
    virtual void SetExtraInfo(const std::array<std::int32_t, 4>& info) = 0;
    virtual Result AddVideoTrack(const VideoParams& params) = 0;
    virtual Result AddAudioTrack(const AudioParams& params) = 0;

    /// H.264 and H.265 come as Annex B access units, and tell by themselves whether they are sync samples.
    virtual Result WriteVideoSample(zr::ByteView data, bool nonSync, double presentationTime, double decodeTime) = 0;
    /// Says that the pictures come at an uneven pace, so that the last one must not last longer than the one before.
    virtual Result SetVideoLastSampleOpen(bool open) = 0;
    /// For callers that know durations in place of times: each sample begins where the one before it ended.
    virtual Result WriteVideoSampleTimed(zr::ByteView data, bool nonSync, double duration,
                                         double compositionOffset) = 0;
    virtual Result WriteAudioSample(zr::ByteView data, double time) = 0;

    virtual Result SetCopyright(zr::ByteView) { return Result::Ok; }
    /// Before Open.
    virtual Result SetFileType(FourCC /*majorBrand*/, std::uint32_t /*minorVersion*/, std::vector<FourCC> /*brands*/) {
        return Result::Ok;
    }
    /// Before Open: sizes the room for a movie box in front of the media. Null stands for a missing track.
    virtual void PlanReserve(std::uint32_t maxDurationMs, const VideoParams* video, const AudioParams* audio) = 0;
};

} // namespace mp4
