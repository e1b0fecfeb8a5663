#pragma once

#include <span>
#include <string>

#include "QM2Config.h"
#include "QM2Plugin.h"
#include "QM2Status.h"

enum QM2SourceStatus : uint32_t {
    QM2_SOURCESTATUS_NONE = 0,
    QM2_SOURCESTATUS_OPENING = 1,
    QM2_SOURCESTATUS_OPENED = 2,
    QM2_SOURCESTATUS_PLAYING = 3, ///< Enough is buffered to play.
    QM2_SOURCESTATUS_BUFFERING = 4,
    QM2_SOURCESTATUS_STOPPING = 5,
    QM2_SOURCESTATUS_STOPPED = 6,
};

/// Starts and stops a source that works in the background. It belongs to its
/// splitter.
class MQM2MediaSourceController {
public:
    virtual QM2Result Start() = 0;
    virtual QM2Result Pause() = 0;
    virtual QM2Result Stop() = 0;
    /// A failure is the error that ended the source.
    virtual QM2Result QueryStatus(QM2SourceStatus& status, uint32_t& bufferingPercent) = 0;

protected:
    ~MQM2MediaSourceController() = default;
};

/// Turns a URL into compressed frames (fourcc::kSplitter; subtype kSplitter or
/// kMultiSplitter).
///
/// Configure, Open, poll GetSourceControl and the controller until the source
/// is opened, then ask for descriptions and frames. Reads and seeks come from
/// one thread; configuration from any.
class IQM2Spliter : public IQM2Component {
public:
    /// QM2_ERR_ASYNC_PROC when the opening goes on in the background.
    virtual QM2Result Open(const std::string& url) = 0;
    virtual QM2Result Close() = 0;
    /// Reading starts afresh at the current positions.
    virtual QM2Result Reset() = 0;

    /// QM2_ERR_NOT_READY until the source is opened.
    virtual QM2Result GetClipInfo(QM2ClipInfo& info) = 0;
    virtual QM2Result GetAudioInfo(QM2AudioInfo& info) = 0;
    virtual QM2Result GetVideoInfo(QM2VideoInfo& info) = 0;
    virtual QM2Result GetTextInfo(QM2TextInfo& info) = 0;

    /// Copy the next frame into `buffer`, without waiting: QM2_ERR_NOT_READY when
    /// there is none yet. A frame that does not fit stays queued, and
    /// QM2_ERR_BUFFER_TOO_SMALL comes with its size. A buffer whose data() is
    /// null only asks for the largest frame size. The QM2_ERR_SPLITER_ results
    /// announce the end, losses and changes in the stream's order.
    virtual QM2Result ReadAudioFrame(std::span<uint8_t> buffer, QM2FrameInfo& frame) = 0;
    virtual QM2Result ReadVideoFrame(std::span<uint8_t> buffer, QM2FrameInfo& frame) = 0;
    virtual QM2Result ReadTextFrame(std::span<uint8_t> buffer, QM2FrameInfo& frame) = 0;

    /// `positionMs` comes back as the position reached. QM2_ERR_ASYNC_PROC: the
    /// data is on its way.
    virtual QM2Result SeekVideoFrame(bool toKeyFrame, uint32_t& positionMs) = 0;
    virtual QM2Result SeekAudioFrame(uint32_t& positionMs) = 0;
    virtual QM2Result SeekTextFrame(uint32_t& positionMs) = 0;
    virtual bool IsSeekable() = 0;

    /// QM2_ERR_NOT_INIT while still opening. A source read in place has no
    /// controller.
    virtual QM2Result GetSourceControl(MQM2MediaSourceController*& controller) = 0;

    virtual QM2Result GetConfig(const QM2Query& query) = 0;
    virtual QM2Result SetConfig(const QM2Setting& setting) = 0;

    /// Opens on a stream that the caller holds. No splitter of ours has a use for
    /// one.
    virtual QM2Result OpenFromStream(void* /*stream*/) { return QM2_OK; }
};
