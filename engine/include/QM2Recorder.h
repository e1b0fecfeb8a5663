// The microphone recorder and the muxer that it writes to.
#pragma once

#include <span>
#include <string>

#include "QM2Config.h"
#include "QM2Plugin.h"

/// Receives each encoded frame, on the capture thread.
using QM2FrameCallback = std::function<void(std::span<const uint8_t> data, const QM2FrameInfo&)>;

/// Captures, encodes and muxes the microphone (fourcc::kRecorder). One thread
/// drives it: settings, descriptions, Create, Record, Stop, Close.
class IQM2Recorder : public IQM2Component {
public:
    virtual QM2Result Create(const std::string& url) = 0;
    virtual QM2Result Close() = 0;
    virtual QM2Result SetClipInfo(const QM2ClipInfo& info) = 0;
    virtual QM2Result SetAudioInfo(const QM2AudioInfo& info) = 0;
    virtual QM2Result SetVideoInfo(const QM2VideoInfo& info) = 0;
    virtual QM2Result SetFrameCallback(QM2FrameCallback callback) = 0;
    virtual QM2Result Record() = 0;
    virtual QM2Result Pause() = 0;
    virtual QM2Result Stop() = 0;
    virtual QM2Result SetConfig(const QM2Setting& setting) = 0;
    virtual QM2Result GetConfig(const QM2Query& query) = 0;
};

/// The encoder-and-muxer chain inside a recorder.
class IQM3MediaInputStream {
public:
    virtual ~IQM3MediaInputStream() = default;
    virtual QM2Result Create(const std::string& url) = 0;
    virtual QM2Result Close() = 0;
    virtual QM2Result SetClipInfo(const QM2ClipInfo& info) = 0;
    virtual QM2Result SetVideoInfo(const QM2VideoInfo& info) = 0;
    virtual QM2Result SetAudioInfo(const QM2AudioInfo& info) = 0;
    virtual QM2Result RecordAudioFrame(std::span<const uint8_t> pcm) = 0;
    virtual QM2Result GetWrittenSize(uint64_t& bytes) = 0;
    virtual QM2Result QueryType(QM2FourCC& type) = 0;
    virtual QM2Result SetConfig(const QM2Setting& setting) = 0;
    virtual QM2Result GetConfig(const QM2Query& query) = 0;
    virtual QM2Result SetFrameCallback(QM2FrameCallback callback) = 0;
};

/// What a recorder expects of a muxer plug-in (fourcc::kMuxer; the subtype is
/// the container).
class IQM2Muxer : public IQM2Component {
public:
    virtual QM2Result Create(const std::string& url) = 0;
    virtual QM2Result Close() = 0;
    virtual QM2Result SetClipInfo(const QM2ClipInfo& info) = 0;
    virtual QM2Result SetVideoInfo(const QM2VideoInfo& info) = 0;
    virtual QM2Result SetAudioInfo(const QM2AudioInfo& info) = 0;
    virtual QM2Result WriteAudioFrame(std::span<const uint8_t> data, uint32_t durationMs) = 0;
    virtual QM2Result GetWrittenSize(uint64_t& bytes) = 0;
    virtual QM2Result SetConfig(const QM2Setting& setting) = 0;
    virtual QM2Result GetConfig(const QM2Query& query) = 0;
};

/// How a player's audio output may report to a recorder what it plays.
class IQM3AudioOutputCallback {
public:
    virtual QM2Result OnAudioOutputData(std::span<const uint8_t> pcm) = 0;
    virtual QM2Result OnAudioOutputRelease() = 0;

protected:
    ~IQM3AudioOutputCallback() = default;
};
