#pragma once

#include <optional>

#include "StatusReporter.h"
#include "engine/include/QM2Display.h"
#include "engine/plugins/ReelCore/pacing/CQM2MediaOutputStreamMgr.h"

/// Takes the picture that is due to the display or the picture callback, and keeps the display
/// and the client up with changes of format. Not thread-safe: the player calls it under its step
/// mutex, which is also what keeps the last picture valid while it is drawn again.
class VideoPresenter {
public:
    VideoPresenter(IQM2MediaOutputStream& stream, CQM2MediaOutputStreamMgr& manager, StatusReporter& reporter)
        : m_stream(stream), m_manager(manager), m_reporter(reporter) {}

    /// Borrowed; null for none. The one before it is uninitialised.
    void SetDisplay(IQM2Display* display);
    /// Once the clip is known. The display is initialised when it also has its parameters.
    QM2Result prepare(const QM2ClipInfo& clip);

    /// What CQM2MediaOutputStreamMgr::GetVideoFrame answered; changes have been dealt with.
    QM2Result PlayOneFrame(uint32_t clockMs);
    /// Repaints a picture that has stood for a while, in case its window was uncovered.
    void keepPictureUp();
    QM2Result DoRefreshDisplay();
    void showOverlay(bool show);

    bool hasShownPicture() const { return m_shownPicture; }
    QM2Result takeDrawError();
    /// Adds the last picture to a status.
    void describePicture(QM2PlayerCallbackData& data) const;

    /// These pass what they do not handle to the display.
    QM2Result SetConfig(const QM2Setting& setting);
    QM2Result GetConfig(const QM2Query& query);

private:
    QM2Result tellDisplay(const QM2Setting& setting);
    void setUpDisplay();
    void SetDisplayParam();
    void connectReader();
    void forgetPicture();
    void onReadResult(QM2Result result);
    void onFormatChanged();
    void announceFormat();
    void refreshFishEye();
    QM2Result draw(bool redraw);
    void CalcPlaybackFPS();

    IQM2MediaOutputStream& m_stream;
    CQM2MediaOutputStreamMgr& m_manager;
    StatusReporter& m_reporter;

    IQM2Display* m_pDisplay = nullptr;
    bool m_bDisplayInit = false;
    std::optional<QM2DisplayParam> m_displayParam;
    QM2PictureCallback m_pictureCallback;
    bool m_hasVideo = false;

    QM2Picture m_picture;
    bool m_formatIsNew = true;
    bool m_shownPicture = false;
    bool m_notDrawn = false;
    QM2Result m_drawError = QM2_OK;
    uint32_t m_lastDrawTick = 0;
    uint32_t m_variant = 0;

    int32_t m_lFishEyeMode = 0;
    QM2Size m_fishEyeSize;

    bool m_countFrames = false;
    uint32_t m_dwRTPlayedFrameCnt = 0;
    uint32_t m_countingSinceTick = 0;
    uint32_t m_dwRTFPS = 0;
};
