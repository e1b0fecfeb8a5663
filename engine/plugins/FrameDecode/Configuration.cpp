/*
 * Routes each setting or query by its id to the reader's own fields, the picture output or the
 * benchmark. Most settings are only stored: the decoder mode counts when loadDecoder next runs, so
 * changing it leaves an open decoder as it is, while window and visibility go straight to the
 * picture output. Queries answer from the same fields, so some of them follow the progress of
 * reading and of a pending source change.
 */
#include "CQM2WIN32FrameDecode.h"
#include "Log.h"
#include "engine/common/BenchmarkTiming.h"

#include <algorithm>

namespace {

/// This component's answer to an id that it does not know.
constexpr QM2Result kUnknownId = 3;

/// Settings that the engine sends to every reader, and that mean nothing to this one.
constexpr QM2ConfigId kIgnoredSettings[] = {
    QM2_CFG_COMMON_VIDEOSPECDATA,
    QM2_CFG_COMMON_CLOCK,
    QM2_CFG_COMMON_FORWARD_FACTOR,
    QM2_CFG_PLAYER_MODE,
    QM2_CFG_MODULEHUB_HDL,
    QM2_CFG_MEDIASTREAM_OUTPUT_SIZE,
    QM2_CFG_MEDIASTREAM_FOR_PLAYBACK,
    QM2_CFG_SPLITER_SKIP_TO_KEY_FRAME,
    QM2_CFG_CODEC_DEBLOCKING,
    QM2_CFG_CODEC_SKIP_MODE,
    QM2_CFG_CODEC_DECODE_BEFORE_KEY_FRAME,
    QM2_CFG_CODEC_SPLITER_MUXER,
};

// The entry at index 6 must be present and zero. A list of six entries is too short and gives
// false, as does a seventh entry of 1.
bool allowsDecodingBeforeKeyFrame(const std::vector<int32_t>& additionalConfig) {
    constexpr size_t kWaitForKeyFrame = 6;
    return additionalConfig.size() > kWaitForKeyFrame && additionalConfig[kWaitForKeyFrame] == 0;
}

// The length is that of I420, a full luma plane and two quarter-size chroma planes: 1920 x 1080
// gives 3110400 bytes.
QM2DisplayFrameInfo describePictures(const QM2VideoInfo& video) {
    return {video.dwPicWidth, video.dwPicHeight, video.dwPicWidth * video.dwPicHeight * 3 / 2, QM2_COLOR_SPACE_YUV420PL,
            video.dwRotationDegree};
}

} // namespace

QM2Result CQM2WIN32FrameDecode::SetConfig(const QM2Setting& setting) {
    switch (setting.id()) {
    case QM2_CFG_COMMON_SEEK_MODE:
        m_seekToKeyFrame = setting.get(QM2_CFG_COMMON_SEEK_MODE) == QM2_SEEK_MODE_KEY_FRAME;
        break;
    case QM2_CFG_COMMON_FRAME_TIME: m_lastTime = setting.get(QM2_CFG_COMMON_FRAME_TIME); break;
    case QM2_CFG_COMMON_BENCHMARK_RESET: m_benchmark.Reset(); break;
    case QM2_CFG_PLAYER_CODEC_MODE:
        // Fish-eye mode wins whichever of the two settings comes first, as both cases apply the
        // same rule.
        m_wantHardware = setting.get(QM2_CFG_PLAYER_CODEC_MODE) && !m_fishEye;
        READER_LOG("CQM2WIN32FrameDecode::SetConfig, QM2_CFG_PLAYER_CODEC_MODE m_bHWAccel = %d.", m_wantHardware);
        break;
    case QM2_CFG_SET_STRM_ADDITIONAL_CONFIG:
        m_decodeBeforeKeyFrame = allowsDecodingBeforeKeyFrame(setting.get(QM2_CFG_SET_STRM_ADDITIONAL_CONFIG));
        break;
    case QM2_CFG_SPLITER_LOG_OUTPUT_LEVEL: PlatLogSetLevel(setting.get(QM2_CFG_SPLITER_LOG_OUTPUT_LEVEL)); break;
    case QM2_CFG_DISPLAY_PARAM: m_output.setWindow(setting.get(QM2_CFG_DISPLAY_PARAM).window); break;
    case QM2_CFG_DISPLAY_STATUS: m_output.setShown(setting.get(QM2_CFG_DISPLAY_STATUS)); break;
    case QM2_CFG_DISPLAY_FISHEYE_MODE:
        m_fishEye = setting.get(QM2_CFG_DISPLAY_FISHEYE_MODE) != 0;
        // Leaving fish-eye mode does not bring hardware decoding back; QM2_CFG_PLAYER_CODEC_MODE
        // has to be sent again.
        m_wantHardware = m_wantHardware && !m_fishEye;
        break;
    // Init and applyChange ask the source for this description again, so a value set here lasts
    // only until then.
    case QM2_CFG_CODEC_VIDEOINFO: m_info = setting.get(QM2_CFG_CODEC_VIDEOINFO); break;
    case QM2_CFG_CODEC_FRAME_TYPE_PROBE:
        if (!setting.get(QM2_CFG_CODEC_FRAME_TYPE_PROBE))
            return QM2_ERR_INVALID_PARAM;
        probeFrameType(*setting.get(QM2_CFG_CODEC_FRAME_TYPE_PROBE));
        break;
    case QM2_CFG_CODEC_SHARED_KEY_FRAME:
        // The pointer is kept without taking ownership. Each setting of a frame that is not null
        // marks it unread again, even if it is the same one, and null withdraws it.
        m_sharedKeyFrame = setting.get(QM2_CFG_CODEC_SHARED_KEY_FRAME);
        m_sharedKeyFrameUnread = m_sharedKeyFrame != nullptr;
        break;
    // An ignored id answers QM2_OK, so a sender can tell it from one that this reader does not
    // know.
    default: return std::ranges::count(kIgnoredSettings, setting.id()) > 0 ? QM2_OK : kUnknownId;
    }
    return QM2_OK;
}

QM2Result CQM2WIN32FrameDecode::GetConfig(const QM2Query& query) {
    switch (query.id()) {
    case QM2_CFG_COMMON_FRAME_TIME: return query.answer(QM2_CFG_COMMON_FRAME_TIME, m_lastTime);
    case QM2_CFG_COMMON_TIMING_VIDEO_READ: // reading is not timed
        return query.answer(QM2_CFG_COMMON_TIMING_VIDEO_READ, {});
    case QM2_CFG_COMMON_TIMING_VIDEO_DECODE:
        return query.answer(QM2_CFG_COMMON_TIMING_VIDEO_DECODE, totalTiming(m_benchmark, kDecodeTiming));
    case QM2_CFG_PLAYER_CODEC_MODE:
        // An open decoder reports the mode it really uses; before that, the answer is the mode
        // asked for.
        return query.answer(QM2_CFG_PLAYER_CODEC_MODE, m_decoder.isOpen() ? m_decoder.usesHardware() : m_wantHardware);
    case QM2_CFG_PLAYER_ASPECT_RATIO: return query.answer(QM2_CFG_PLAYER_ASPECT_RATIO, 0);
    case QM2_CFG_MEDIASTREAM_DECODER_DELAY: return query.answer(QM2_CFG_MEDIASTREAM_DECODER_DELAY, 0);
    case QM2_CFG_MEDIASTREAM_FRAMEINFO: return query.answer(QM2_CFG_MEDIASTREAM_FRAMEINFO, describePictures(m_info));
    case QM2_CFG_CODEC_VIDEOINFO:
        // Without a picture size there is no description to give: the result is still QM2_OK, but
        // nothing is answered, so the caller has to check what it holds.
        return m_info.dwPicWidth == 0 || m_info.dwPicHeight == 0 ? QM2_OK
                                                                 : query.answer(QM2_CFG_CODEC_VIDEOINFO, m_info);
    // Only a pending change of source makes this false. A pending codec change still counts as
    // stable, and seeking stays allowed.
    case QM2_CFG_CODEC_SOURCE_STABLE: return query.answer(QM2_CFG_CODEC_SOURCE_STABLE, m_read.change != Change::Source);
    case QM2_CFG_CODEC_CAN_SEEK: return query.answer(QM2_CFG_CODEC_CAN_SEEK, m_read.change != Change::Source);
    case QM2_CFG_CODEC_SNAPSHOT:
        READER_LOG("CQM2WIN32FrameDecode(%p)::GetLatestFrame in ", this);
        return m_output.capture(query.out(QM2_CFG_CODEC_SNAPSHOT).path) ? QM2_OK : QM2_ERR_UNKOWN;
    case QM2_CFG_CODEC_ANDROIDREADER_DRAWCALLBACK:
        // The callback captures this reader, so it must not be called once the reader is
        // destroyed. The picture argument is only tested for null.
        return query.answer(QM2_CFG_CODEC_ANDROIDREADER_DRAWCALLBACK, [this](const void* picture) -> QM2Result {
            // Only the picture delivered last can be drawn, so a stale handle is harmless.
            if (picture)
                m_output.draw();
            return picture ? QM2_OK : QM2_ERR_INVALID_PARAM;
        });
    case QM2_CFG_CODEC_ALIGNINFO: return query.answer(QM2_CFG_CODEC_ALIGNINFO, {});
    default: return kUnknownId;
    }
}
