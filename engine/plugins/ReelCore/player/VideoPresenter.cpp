#include "VideoPresenter.h"

#include <utility>

#include "engine/plugins/ReelCore/support/FishEyeSize.h"
#include "engine/plugins/ReelCore/support/Log.h"

namespace {

constexpr uint32_t kRepaintAfterMs = 100;
constexpr uint32_t kFrameRateWindowMs = 1000;

uint32_t byteSize(const QM2DisplayFrameInfo& info) {
    const uint32_t pixels = info.dwWidth * info.dwHeight;
    return info.dwCSType == QM2_COLOR_SPACE_YUV422 ? pixels * 2 : pixels * 3 / 2;
}

bool isSameSize(const QM2DisplayFrameInfo& one, const QM2DisplayFrameInfo& other) {
    return one.dwWidth == other.dwWidth && one.dwHeight == other.dwHeight;
}

QM2PlayerCallbackData renderingStatus(uint32_t reason, QM2Size size) {
    return {.dwStatus = QM2_STATE_PLAYER_VIDEO_RENDERING,
            .dwParam1 = reason,
            .dwWidth = size.dwWidth,
            .dwHeight = size.dwHeight};
}

} // namespace

void VideoPresenter::SetDisplay(IQM2Display* display) {
    if (display == m_pDisplay)
        return;
    if (m_bDisplayInit)
        m_pDisplay->Uninit();
    m_bDisplayInit = false;
    m_pDisplay = display;
    if (m_hasVideo)
        setUpDisplay();
}

QM2Result VideoPresenter::prepare(const QM2ClipInfo& clip) {
    if (!clip.bHasVideo) {
        tellDisplay({QM2_CFG_DISPLAY_STATUS, false});
        return QM2_OK;
    }
    QM2VideoInfo video;
    if (const QM2Result result = m_stream.GetVideoInfo(video); result != QM2_OK) {
        PLAYER_LOG("[=ERR=]InitPlayer: GetVideoInfo failed(code %u)", result);
        return result;
    }
    m_hasVideo = true;
    m_picture.info = {video.dwPicWidth, video.dwPicHeight, 0, QM2_COLOR_SPACE_YUV420PL, video.dwRotationDegree};
    if (!m_pDisplay)
        PLAYER_LOG("[=WARN=]InitPlayer: No display agent set, display off");
    setUpDisplay();
    return QM2_OK;
}

QM2Result VideoPresenter::tellDisplay(const QM2Setting& setting) {
    return m_pDisplay ? m_pDisplay->SetDisplayParam(setting) : QM2_OK;
}

void VideoPresenter::setUpDisplay() {
    connectReader();
    SetDisplayParam();
}

// Again whenever the reader or its format has changed.
void VideoPresenter::connectReader() {
    const QM2DisplayFrameInfo& info = m_picture.info;
    tellDisplay(
        {QM2_CFG_CODEC_ANDROIDREADER_DRAWCALLBACK, configValue(m_stream, QM2_CFG_CODEC_ANDROIDREADER_DRAWCALLBACK)});
    if (const QM2Size aligned = configValue(m_stream, QM2_CFG_CODEC_ALIGNED_SIZE); aligned.dwWidth != 0) {
        tellDisplay({QM2_CFG_CODEC_ALIGNED_SIZE, aligned});
    }
    if (const QM2AlignInfo align = configValue(m_stream, QM2_CFG_CODEC_ALIGNINFO); align.bNeedCrop) {
        tellDisplay({QM2_CFG_CODEC_ALIGNINFO, align});
    }
    tellDisplay(
        {QM2_CFG_DISPLAY_ASPECT_RECT, {0, 0, static_cast<int32_t>(info.dwWidth), static_cast<int32_t>(info.dwHeight)}});
    tellDisplay({QM2_CFG_DISPLAY_FRAMEINFO, info});
}

void VideoPresenter::SetDisplayParam() {
    if (!m_pDisplay || !m_hasVideo || !m_displayParam)
        return;
    if (m_bDisplayInit) {
        tellDisplay({QM2_CFG_DISPLAY_PARAM, *m_displayParam});
        return;
    }
    const QM2Result result = m_pDisplay->Init(*m_displayParam);
    PLAYER_LOG("CQM2Player::SetDisplayParam ini display,res:0x%x", result);
    m_bDisplayInit = result == QM2_OK;
    if (m_bDisplayInit) {
        tellDisplay({QM2_CFG_DISPLAY_UICALLBACK,
                     [&reporter = m_reporter](uint32_t id, uint32_t value) { reporter.postMessage(value, id); }});
    } else if (result == QM2_ERR_DISPLAY_INIT) {
        m_reporter.NotifyClientErrorOccurs(result);
        m_manager.DisableTracks(QM2_DISABLE_VIDEO);
    }
}

QM2Result VideoPresenter::PlayOneFrame(uint32_t clockMs) {
    QM2Picture picture = m_picture;
    uint32_t pictureTimeMs = 0;
    const QM2Result result = m_manager.GetVideoFrame(clockMs, picture, pictureTimeMs);
    if (result != QM2_OK) {
        // A picture that was read and then dropped may have taken the old one's memory with it.
        if (picture.data != m_picture.data || !isSameSize(picture.info, m_picture.info))
            forgetPicture();
        onReadResult(result);
        return result;
    }

    m_formatIsNew |= !isSameSize(picture.info, m_picture.info);
    picture.info.dwRotationDegree = m_picture.info.dwRotationDegree;
    picture.info.dwLength = byteSize(picture.info);
    m_picture = picture;
    if (std::exchange(m_formatIsNew, false))
        announceFormat();
    if (draw(false) == QM2_OK && m_countFrames)
        CalcPlaybackFPS();
    m_shownPicture = true;
    return QM2_OK;
}

void VideoPresenter::onReadResult(QM2Result result) {
    switch (result) {
    case QM2_ERR_NOT_READY: keepPictureUp(); break;
    case QM2_ERR_SPLITER_FOCAL_ZOOM_ENABLE:
    case QM2_ERR_SPLITER_FOCAL_ZOOM_DISABLE:
        m_reporter.postMessage(result == QM2_ERR_SPLITER_FOCAL_ZOOM_ENABLE, QM2_CFG_SPLITTER_FOCAL_ZOOM);
        break;
    case QM2_ERR_SPLITER_FISHEYE_PARAM_CHANGED: refreshFishEye(); break;
    case QM2_ERR_MEDIACODEC_RESTART:
    case QM2_ERR_SPLITER_SOURCE_CHANGED:
    case QM2_ERR_MEDIACODEC_HW_FAILED:
    case QM2_ERR_MEDIACODEC_SWITCHED_TO_SW: onFormatChanged(); break;
    case QM2_ERR_MEDIACODEC_NO_FALLBACK:
        forgetPicture();
        m_reporter.NotifyClientErrorOccurs(QM2_MESSAGE_NOTHING_DECODABLE);
        break;
    case QM2_ERR_MEDIACODEC_FATAL: m_reporter.NotifyClientErrorOccurs(QM2_ERR_MEDIASTREAM_VIDEO_DECODE); break;
    case QM2_ERR_MEDIACODEC_LOST: m_reporter.NotifyClientErrorOccurs(QM2_MESSAGE_DECODER_LOST); break;
    default: break;
    }
}

void VideoPresenter::forgetPicture() {
    m_picture.data = nullptr;
    tellDisplay({QM2_CFG_DISPLAY_LAST_FRAME, m_picture});
}

void VideoPresenter::onFormatChanged() {
    const QM2DisplayFrameInfo before = m_picture.info;
    const QM2DisplayFrameInfo info = configValue(m_stream, QM2_CFG_MEDIASTREAM_FRAMEINFO);
    if (info.dwWidth != 0 && (!isSameSize(info, before) || info.dwRotationDegree != before.dwRotationDegree)) {
        m_picture.info = info;
        // A size is news only to a client that has seen another one.
        if (m_shownPicture)
            m_reporter.post(renderingStatus(0, {info.dwWidth, info.dwHeight}));
    }
    forgetPicture();
    connectReader();
    m_formatIsNew = true;

    const uint32_t variant = configValue(m_stream, QM2_CFG_SPLITER_CURRENT_VARIANT, m_variant);
    if (std::exchange(m_variant, variant) != variant)
        m_reporter.postNotice(QM2_MESSAGE_VARIANT_CHANGED, variant);
}

void VideoPresenter::announceFormat() {
    const QM2DisplayFrameInfo& info = m_picture.info;
    QM2Size size{info.dwWidth, info.dwHeight};
    if (info.dwRotationDegree == 90 || info.dwRotationDegree == 270)
        std::swap(size.dwWidth, size.dwHeight);
    PLAYER_LOG("CQM2Player::PlayOneFrame() SendDecodedVideoSize, w=%u, h=%u", size.dwWidth, size.dwHeight);
    m_reporter.post(renderingStatus(QM2_RENDERING_STARTED, size));
    connectReader();
    refreshFishEye();
}

void VideoPresenter::refreshFishEye() {
    const QM2FishEyeParam lens = configValue(m_stream, QM2_CFG_COMMON_FISHEYE_PARAM);
    m_fishEyeSize = fishEyeSize(lens, {m_picture.info.dwWidth, m_picture.info.dwHeight}, m_lFishEyeMode);
    tellDisplay({QM2_CFG_COMMON_FISHEYE_PARAM, lens});
}

QM2Result VideoPresenter::draw(bool redraw) {
    QM2Result result = QM2_OK;
    if (m_pictureCallback) {
        m_pictureCallback(m_picture);
    } else {
        result = m_bDisplayInit ? m_pDisplay->DrawFrame(m_picture, redraw) : QM2_ERR_DISPLAY_STATE;
    }
    m_lastDrawTick = PlatGetTickCount();
    m_notDrawn = result != QM2_OK;
    if (result != QM2_OK && result != QM2_ERR_DISPLAY_STATE) {
        PLAYER_LOG("CQM2Player::PlayOneFrame DrawFrame Error code %u", result);
        m_drawError = result;
    }
    return result;
}

QM2Result VideoPresenter::takeDrawError() {
    return std::exchange(m_drawError, QM2_OK);
}

void VideoPresenter::keepPictureUp() {
    if (m_bDisplayInit && m_picture.data && PlatGetTickCount() - m_lastDrawTick >= kRepaintAfterMs)
        draw(true);
}

QM2Result VideoPresenter::DoRefreshDisplay() {
    if (!m_bDisplayInit && !m_pictureCallback)
        return QM2_ERR_NOT_INIT;
    if (!m_picture.data)
        return QM2_OK;
    const bool shown = configValue(*this, QM2_CFG_DISPLAY_STATUS, true);
    tellDisplay({QM2_CFG_DISPLAY_STATUS, true});
    const QM2Result result = draw(false);
    tellDisplay({QM2_CFG_DISPLAY_STATUS, shown});
    return result;
}

void VideoPresenter::showOverlay(bool show) {
    if (!m_bDisplayInit)
        return;
    tellDisplay({QM2_CFG_DISPLAY_LAST_FRAME, m_picture});
    m_pDisplay->ShowDisplayOverlay(show);
}

void VideoPresenter::CalcPlaybackFPS() {
    if (m_dwRTPlayedFrameCnt++ == 0)
        m_countingSinceTick = m_lastDrawTick;
    const uint32_t elapsedMs = m_lastDrawTick - m_countingSinceTick;
    if (elapsedMs <= kFrameRateWindowMs)
        return;
    m_dwRTFPS = m_dwRTPlayedFrameCnt * 1000 / elapsedMs;
    m_dwRTPlayedFrameCnt = 0;
}

void VideoPresenter::describePicture(QM2PlayerCallbackData& data) const {
    data.pData = m_picture.data;
    data.dwDataSize = m_picture.info.dwLength;
    data.dwCSType = m_picture.info.dwCSType;
    data.dwWidth = m_picture.info.dwWidth;
    data.dwHeight = m_picture.info.dwHeight;
    data.bFrameNotDrawn = m_notDrawn;
}

QM2Result VideoPresenter::SetConfig(const QM2Setting& setting) {
    switch (setting.id()) {
    case QM2_CFG_PLAYER_PICTURE_CALLBACK:
        m_pictureCallback = setting.get(QM2_CFG_PLAYER_PICTURE_CALLBACK);
        if (m_pictureCallback)
            SetDisplay(nullptr);
        return QM2_OK;
    case QM2_CFG_MEDIAFILE_BITRATE_FPS_COUNT:
        m_countFrames = setting.get(QM2_CFG_MEDIAFILE_BITRATE_FPS_COUNT);
        m_dwRTPlayedFrameCnt = m_dwRTFPS = 0;
        return QM2_OK;
    case QM2_CFG_DISPLAY_PARAM:
        m_displayParam = setting.get(QM2_CFG_DISPLAY_PARAM);
        m_stream.SetConfig(setting);
        SetDisplayParam();
        return QM2_OK;
    case QM2_CFG_DISPLAY_FISHEYE_MODE: {
        // Reader and display switch between two pictures, as the mode decides what a picture holds.
        const int32_t before = std::exchange(m_lFishEyeMode, setting.get(QM2_CFG_DISPLAY_FISHEYE_MODE));
        if ((before == 0) != (m_lFishEyeMode == 0))
            forgetPicture();
        m_stream.SetConfig(setting);
        if (m_hasVideo)
            refreshFishEye();
        break;
    }
    case QM2_CFG_DISPLAY_STATUS:
    case QM2_CFG_COMMON_BENCHMARK_RESET: m_stream.SetConfig(setting); break;
    default: break;
    }
    return tellDisplay(setting);
}

QM2Result VideoPresenter::GetConfig(const QM2Query& query) {
    switch (query.id()) {
    case QM2_CFG_PLAYER_FISHEYE_SIZE: return query.answer(QM2_CFG_PLAYER_FISHEYE_SIZE, m_fishEyeSize);
    case QM2_CFG_REALTIME_FPS: return query.answer(QM2_CFG_REALTIME_FPS, m_dwRTFPS);
    default: return m_pDisplay ? m_pDisplay->GetDisplayParam(query) : QM2_OK;
    }
}
