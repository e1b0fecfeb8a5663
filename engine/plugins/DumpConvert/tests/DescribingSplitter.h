// A splitter that describes an H.264 track without sound and reads nothing; tests give it what else they need.
#pragma once

#include "base/Bytes.h"
#include "engine/include/QM2Spliter.h"

namespace test {

/// Describes a video track without sound; a file series asks nothing else of its splitter.
class DescribingSplitter : public IQM2Spliter {
public:
    // FileSeries sends these parameter sets to the muxer ahead of the first frame of a file.
    explicit DescribingSplitter(const zr::Bytes& parameterSets) { m_spec.info = parameterSets; }

    // Leaves bHasAudio as the caller initialised it.
    QM2Result GetClipInfo(QM2ClipInfo& info) override {
        info.bHasVideo = true;
        return QM2_OK;
    }
    QM2Result GetVideoInfo(QM2VideoInfo& info) override {
        info.dwVideoType = fourcc::kH264;
        return QM2_OK;
    }
    // Other queries are refused, so a test notices if it comes to depend on a setting that is not
    // described here.
    QM2Result GetConfig(const QM2Query& query) override {
        return query.id() == QM2_CFG_COMMON_VIDEOSPECDATA ? query.answer(QM2_CFG_COMMON_VIDEOSPECDATA, m_spec)
                                                          : QM2_ERR_UNSUPPORTED;
    }
    // Leaves the caller's audio description untouched; FileSeries ignores the result and uses
    // whatever its own variable held.
    QM2Result GetAudioInfo(QM2AudioInfo&) override { return QM2_ERR_UNSUPPORTED; }
    // Opening, closing and settings succeed without effect, so a derived splitter overrides only
    // what its test watches.
    QM2Result Open(const std::string&) override { return QM2_OK; }
    QM2Result Close() override { return QM2_OK; }
    QM2Result Reset() override { return QM2_OK; }
    QM2Result GetTextInfo(QM2TextInfo&) override { return QM2_ERR_UNSUPPORTED; }
    QM2Result ReadAudioFrame(std::span<uint8_t>, QM2FrameInfo&) override { return QM2_ERR_UNSUPPORTED; }
    // Reading fails with a result that FrameReader takes for a track without data yet, not for its
    // end; a test that downloads must override this.
    QM2Result ReadVideoFrame(std::span<uint8_t>, QM2FrameInfo&) override { return QM2_ERR_UNSUPPORTED; }
    QM2Result ReadTextFrame(std::span<uint8_t>, QM2FrameInfo&) override { return QM2_ERR_UNSUPPORTED; }
    QM2Result SeekVideoFrame(bool, uint32_t&) override { return QM2_ERR_UNSUPPORTED; }
    QM2Result SeekAudioFrame(uint32_t&) override { return QM2_ERR_UNSUPPORTED; }
    QM2Result SeekTextFrame(uint32_t&) override { return QM2_ERR_UNSUPPORTED; }
    bool IsSeekable() override { return false; }
    QM2Result GetSourceControl(MQM2MediaSourceController*&) override { return QM2_ERR_UNSUPPORTED; }
    QM2Result SetConfig(const QM2Setting&) override { return QM2_OK; }

protected:
    // Kept as a member so that the answer to a query does not depend on a temporary.
    QM2SpecData m_spec;
};

} // namespace test
