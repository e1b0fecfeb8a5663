#pragma once

#include "QM2Spliter.h"

/// The chain from a URL to decoded frames: a splitter, an audio decoder and a
/// video reader (fourcc::kOutputStream as type and subtype).
///
/// Set QM2_CFG_MODULEHUB_HDL and the source's settings, then Open. Reads and
/// seeks come from one thread; descriptions and configuration from any.
class IQM2MediaOutputStream : public IQM2Component {
public:
    virtual QM2Result Open(const std::string& url) = 0;
    virtual QM2Result Close() = 0;
    /// Drops what the decoders and the splitter's read state hold.
    virtual QM2Result Reset() = 0;

    virtual QM2Result GetClipInfo(QM2ClipInfo& info) = 0;
    virtual QM2Result GetAudioInfo(QM2AudioInfo& info) = 0;
    virtual QM2Result GetVideoInfo(QM2VideoInfo& info) = 0;
    virtual QM2Result GetTextInfo(QM2TextInfo& info) = 0;

    /// As IQM2FrameDecode::ReadVideoFrame.
    virtual QM2Result ReadVideoFrame(QM2Picture* picture, QM2FrameTime& time) = 0;
    /// Fills `buffer` with as much PCM as there is.
    virtual QM2Result ReadAudioFrame(std::span<uint8_t> buffer, QM2FrameInfo& frame) = 0;
    virtual QM2Result ReadTextFrame(std::span<uint8_t> buffer, QM2FrameInfo& frame) = 0;

    virtual bool CanSeek() = 0;
    /// `positionMs` comes back as the position reached.
    virtual QM2Result SeekVideo(uint32_t& positionMs) = 0;
    virtual QM2Result SeekAudio(uint32_t positionMs) = 0;
    virtual QM2Result SeekText(uint32_t positionMs) = 0;

    /// QM2_OK when `type` is this component's; otherwise corrects it.
    virtual QM2Result QueryType(QM2FourCC& type) = 0;
    virtual QM2Result SetConfig(const QM2Setting& setting) = 0;
    virtual QM2Result GetConfig(const QM2Query& query) = 0;
    virtual QM2Result GetSourceControl(MQM2MediaSourceController*& controller) = 0;
    virtual QM2Result OpenFromStream(void* stream, QM2FourCC splitterSubtype) = 0;

    /// Resets both decoders and leaves the splitter alone.
    virtual QM2Result ResetDecoders() = 0;
};
