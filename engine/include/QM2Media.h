// Plain records that describe a clip, its tracks, its frames and its pictures.
// Times are milliseconds, sizes bytes, bit rates bits per second.
#pragma once

#include <cstdint>
#include <vector>

#include "QM2FourCC.h"

/// An unknown position or an unbounded duration. As a seek target: the next key
/// frame.
inline constexpr uint32_t QM2_TIME_UNKNOWN = 0xFFFFFFFF;
/// As a seek target: the previous key frame.
inline constexpr uint32_t QM2_TIME_PREVIOUS_KEY = 0xFFFFFFFE;

struct QM2ClipInfo {
    QM2FourCC dwFileType = 0;
    uint32_t dwDuration = 0; ///< 0 for live sources.
    uint32_t dwWidth = 0;
    uint32_t dwHeight = 0;
    uint32_t dwBitrate = 0;
    bool bHasAudio = false;
    bool bHasVideo = false;
    bool bHasText = false;
};

struct QM2AudioInfo {
    QM2FourCC dwAudioType = 0;
    uint32_t dwDuration = 0;
    uint32_t dwChannel = 0;
    uint32_t dwBitsPerSample = 0;
    uint32_t dwBlockAlign = 0;
    uint32_t dwSamplingRate = 0;
    uint32_t dwBitrate = 0;
    uint32_t dwHeaderLength = 0; ///< Of what precedes the first frame in the stream.
    bool operator==(const QM2AudioInfo&) const = default;
};

struct QM2VideoInfo {
    QM2FourCC dwVideoType = 0;
    uint32_t dwDuration = 0;
    uint32_t dwPicWidth = 0;
    uint32_t dwPicHeight = 0;
    float fFrameRate = 0;
    uint32_t dwBitrate = 0;
    uint32_t dwRotationDegree = 0;
    bool operator==(const QM2VideoInfo&) const = default;
};

struct QM2TextInfo {
    uint32_t dwDuration = 0;
};

/// One frame as it is read or encoded; its bytes are in the caller's buffer.
struct QM2FrameInfo {
    uint32_t dwFrameSize = 0;
    uint32_t dwTimeStart = 0;
    uint32_t dwTimeSpan = 0;
    bool bIsSync = false; ///< A key frame; every audio frame is one.
};

struct QM2FrameTime {
    uint32_t dwTimeStart = 0;
    uint32_t dwTimeSpan = 0;
};

/// What a decoder needs before the first frame.
struct QM2SpecData {
    std::vector<uint8_t> info;          ///< Parameter sets with start codes, or an AudioSpecificConfig.
    std::vector<uint8_t> attachedFrame; ///< A first frame that carries them in band.
    bool decodeAttachedFrame = false;

    bool empty() const { return info.empty() && attachedFrame.empty(); }
    bool operator==(const QM2SpecData&) const = default;
};

enum : uint32_t {
    QM2_COLOR_SPACE_YUV420PL = 1,    ///< Planar 4:2:0.
    QM2_COLOR_SPACE_YUV422 = 0x1000, ///< Packed, two bytes a pixel.
};

/// The format of one decoded picture.
struct QM2DisplayFrameInfo {
    uint32_t dwWidth = 0;
    uint32_t dwHeight = 0;
    uint32_t dwLength = 0;
    uint32_t dwCSType = 0;
    uint32_t dwRotationDegree = 0;
    uint32_t dwAspectRatio = 0;
    bool operator==(const QM2DisplayFrameInfo&) const = default;
};

/// A decoded picture, lent by the video reader (IQM2FrameDecode::ReadVideoFrame
/// says for how long).
struct QM2Picture {
    /// Packed I420 planes or, outside fisheye mode, a handle for the reader's draw callback.
    const void* data = nullptr;
    QM2DisplayFrameInfo info;
    bool isHandle = false;
};

/// The lens circle of a fisheye camera, in 1/10000 of the picture's width (X)
/// and height (Y).
struct QM2FishEyeParam {
    int32_t lCenterX = 0;
    int32_t lCenterY = 0;
    int32_t lRadiusX = 0;
    int32_t lRadiusY = 0;
    bool operator==(const QM2FishEyeParam&) const = default;
};

struct QM2Size {
    uint32_t dwWidth = 0;
    uint32_t dwHeight = 0;
    bool operator==(const QM2Size&) const = default;
};
