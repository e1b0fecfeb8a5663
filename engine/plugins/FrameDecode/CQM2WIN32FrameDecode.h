#pragma once

#include "PictureOutput.h"
#include "VideoDecoder.h"
#include "engine/common/CMBenchmark.h"
#include "engine/include/QM2Codec.h"

/// The video reader: pulls compressed frames from a splitter, decodes them, and draws a delivered picture when the
/// display calls back. See IQM2FrameDecode for the threads.
class CQM2WIN32FrameDecode final : public IQM2FrameDecode {
public:
    QM2Result Open(IQM2Spliter& source) override;
    QM2Result Close() override;
    QM2Result Init(IQM2Spliter& source) override;
    QM2Result DeInit() override;
    QM2Result Reset() override;
    QM2Result GetVideoInfo(QM2VideoInfo& info) override;
    QM2Result ReadVideoFrame(QM2Picture* picture, QM2FrameTime& time) override;
    QM2Result SeekVideo(uint32_t& positionMs) override;
    QM2Result SetConfig(const QM2Setting& setting) override;
    QM2Result GetConfig(const QM2Query& query) override;
    bool QueryAsyncSupport() override { return true; }

private:
    static constexpr uint32_t kDecodeTiming = 5;

    /// A change that the source has announced. It takes effect once the old stream's pictures are out.
    enum class Change { None, Codec, Source };

    struct ReadState {
        bool ended = false;
        bool keyFrameSeen = false;
        Change change = Change::None;
        bool changeDeferred = false;
        uint32_t skipMs = 0; ///< what is left between the key frame that a seek reached and its target

        bool isDraining() const { return ended || change != Change::None; }
    };

    QM2Result loadDecoder();
    void feedSpecData();
    QM2Result applyChange();

    QM2Result advance(bool decode, QM2FrameTime& time);
    QM2Result readFrame(QM2FrameInfo& frame);
    QM2Result readFromSource(QM2FrameInfo& frame);
    QM2Result accountForLoss(QM2FrameInfo& frame, bool usable);
    bool passesKeyFrameGate(const QM2FrameInfo& frame);
    QM2Result decodeFrame(const QM2FrameInfo& frame, QM2FrameTime& time);
    bool isBeforeSeekTarget(QM2FrameTime time);
    QM2Result deliver(QM2Picture& picture);

    IQM2Spliter* m_source = nullptr;
    QM2VideoInfo m_info;
    ReadState m_read;
    QM2FrameTime m_lastTime;

    bool m_wantHardware = false;
    bool m_fishEye = false; ///< the display draws the pictures itself, and needs their planes
    bool m_seekToKeyFrame = true;
    bool m_decodeBeforeKeyFrame = false;
    QM2SharedKeyFrame* m_sharedKeyFrame = nullptr;
    bool m_sharedKeyFrameUnread = false;

    InputBuffer m_input;
    VideoDecoder m_decoder;
    PictureOutput m_output;
    CMBenchmark m_benchmark;
};

/// Fills in the type of an H.264 frame, and whether it can be left out.
void probeFrameType(QM2FrameTypeProbe& probe);
