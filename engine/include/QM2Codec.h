// Audio decoders and encoders, and the video reader.
#pragma once

#include <span>

#include "QM2Config.h"
#include "QM2Plugin.h"

class IQM2Spliter;

/// An audio decoder (fourcc::kDecoder; the subtype is the codec). One thread at
/// a time.
class IQM2Decoder : public IQM2Component {
public:
    /// Decodes from the head of `input` into 16-bit PCM. QM2_ERR_BUFFER_TOO_SMALL
    /// asks for more input, QM2_ERR_OUTPUT_TOO_SMALL for more room;
    /// QM2_ERR_MEDIACODEC_INIT and _FATAL are final.
    virtual QM2Result DecodeFrame(std::span<const uint8_t> input, size_t& consumed, std::span<uint8_t> output,
                                  size_t& produced) = 0;
    virtual QM2Result SetParam(const QM2Setting& setting) = 0;
    virtual QM2Result GetParam(const QM2Query& query) = 0;
    /// After an error or a seek.
    virtual QM2Result Reset() = 0;
    virtual QM2Result QueryType(QM2FourCC& codec) = 0;
};

/// An audio encoder (fourcc::kEncoder; the subtype is the codec). One thread at
/// a time.
class IQM2Encoder : public IQM2Component {
public:
    /// QM2_ERR_BUFFER_TOO_SMALL asks for more input.
    virtual QM2Result EncodeFrame(std::span<const uint8_t> pcm, size_t& consumed, std::span<uint8_t> output,
                                  size_t& produced) = 0;
    /// As EncodeFrame, with the running time stamp. Encoders that keep none do
    /// nothing.
    virtual QM2Result EncodeFrameEx(std::span<const uint8_t> pcm, size_t& consumed, std::span<uint8_t> output,
                                    QM2FrameInfo& frame) = 0;
    virtual QM2Result SetParam(const QM2Setting& setting) = 0;
    virtual QM2Result GetParam(const QM2Query& query) = 0;
    virtual QM2Result Reset() = 0;
    virtual QM2Result GetType(QM2FourCC& codec) = 0;
    /// Sets the running time stamp; a negative time counts as 0.
    virtual QM2Result SetStartTime(int32_t timeMs) = 0;
};

/// Pulls video from a splitter and decodes it (fourcc::kVideoReader; kHardware
/// or kSoftware).
///
/// The stream makes one call at a time. The draw callback (see QM2DrawCallback)
/// may run beside them.
class IQM2FrameDecode : public IQM2Component {
public:
    /// The splitter must outlive the reader, or its Close.
    virtual QM2Result Open(IQM2Spliter& source) = 0;
    virtual QM2Result Close() = 0;
    /// Open's work, done early to learn whether the hardware takes the stream.
    virtual QM2Result Init(IQM2Spliter& source) = 0;
    virtual QM2Result DeInit() = 0;
    /// Forgets the read state.
    virtual QM2Result Reset() = 0;
    virtual QM2Result GetVideoInfo(QM2VideoInfo& info) = 0;

    /// Delivers the next picture or, with a null `picture`, steps over a frame.
    /// `picture` is written only on QM2_OK, and can be drawn again until the next
    /// one is delivered, the reader reopens (QM2_ERR_MEDIACODEC_RESTART,
    /// QM2_ERR_SPLITER_SOURCE_CHANGED) or it is closed. QM2_ERR_BUFFER_TOO_SMALL:
    /// a frame went in and no picture came out; call again.
    virtual QM2Result ReadVideoFrame(QM2Picture* picture, QM2FrameTime& time) = 0;
    virtual QM2Result SeekVideo(uint32_t& positionMs) = 0;

    virtual QM2Result SetConfig(const QM2Setting& setting) = 0;
    virtual QM2Result GetConfig(const QM2Query& query) = 0;
    virtual bool QueryAsyncSupport() = 0;
};
