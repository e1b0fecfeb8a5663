/*
 * Connects the bar's buttons and pop-up selectors to the core, and the core's reports back to the
 * buttons. Commands mostly hang on clicked, which setChecked does not emit, so a button can be set
 * from a report without sending the command again. Where a control signals programmatic changes as
 * well, a QSignalBlocker breaks that loop. The "downloading" property of the download button and
 * the page index of sWgt_Play are read back later as state, so they must be kept up to date.
 */
#include "WgtVideoControl.h"

#include "WgtPtz.h"
#include "src/ui/Zerano/core/ZrCore.h"
#include "src/ui/Zerano/devices/CameraInfo.h"
#include "src/ui/Zerano/video/Controls.h"
#include "src/ui/Zerano/video/download/ProxyCheckDownloadStatus.h"
#include "src/ui/Zerano/widgets/GlobalObj.h"
#include "src/ui/Zerano/widgets/dialogs/CommonUIProxy.h"
#include "src/ui/Zerano/widgets/inputs/SwitchButton.h"

#include <QSlider>
#include <QStackedWidget>

namespace {

using Widgets = std::initializer_list<QWidget*>;

// Lower bound for the configured idle time: a setting of 0 waits 5 seconds, one of 30 stays 30.
constexpr int kMinimumIdleSeconds = 5;

void setAllVisible(Widgets widgets, bool visible) {
    for (QWidget* widget : widgets)
        widget->setVisible(visible);
}

void setAllEnabled(Widgets widgets, bool enabled) {
    for (QWidget* widget : widgets)
        widget->setEnabled(enabled);
}

/// A command that failed leaves things as they were.
bool stateAfter(bool start, ZrStatus status) {
    // A failed start gives false and a failed stop gives true.
    return status == zr::kStatusOk ? start : !start;
}

void warn(const QString& text) {
    CommonUIProxy::Instance()->ShowMessageBox(ZrMessageBox::Warning, WgtVideoControl::tr("Warn"), text, nullptr, false);
}

} // namespace

// The pop-ups are created in the initialiser list because slotVideoInfoChange and the connect
// methods reach into their m_pWidget. The first refresh runs before anything is connected, so
// setting the initial state sends no command to the core.
WgtVideoControl::WgtVideoControl(QWidget* parent)
    : QFrame(parent), m_core(ZrCore::Instance()), m_ui(this), m_speed(new WgtPopup<WgtSelectVideoSpeed>(this)),
      m_quality(new WgtPopup<WgtSelectVideoQuality>(this)), m_pollInterval(new WgtPopup<FmSelectPollInterval>(this)),
      m_timeline(new WgtPopup<WgtSelectTimeLine>(this)), m_ptz(new WgtPtz(this)) {
    setObjectName("wgt_VideoFunction");
    setFixedHeight(102);
    // The ids are the VIDEO_MODE values themselves: the idToggled handler casts the id back to a
    // mode, and showMode finds the button by it.
    m_modes.addButton(m_ui.pBtn_Live, VIDEO_MODE_LIVE);
    m_modes.addButton(m_ui.pBtn_Playback, VIDEO_MODE_PLAYBACK);
    m_idleTimer.setSingleShot(true);

    slotVideoInfoChange();
    connectButtons();
    connectSelectors();
    connectPolling();
    connectCore();
}

// The checkable buttons pass their new checked state along with clicked, which is where setPaused,
// toggleRecording and the mute handler get their argument.
void WgtVideoControl::connectButtons() {
    constexpr auto clicked = &QPushButton::clicked;
    connect(m_ui.pBtn_StopAll, clicked, m_core, &ZrCore::slotStopAll);
    connect(m_ui.pBtn_Pause, clicked, this, &WgtVideoControl::setPaused);
    connect(m_ui.pBtn_ScreenShot, clicked, m_core, &ZrCore::slotScreenShot);
    connect(m_ui.pBtn_Record, clicked, this, &WgtVideoControl::toggleRecording);
    connect(m_ui.pBtn_Ptz, clicked, this, &WgtVideoControl::slotShowWgtPtz);
    connect(m_ptz, &WgtPtz::signalChangePtz, m_core, &ZrCore::slotChangePtz);
    connect(m_ui.pBtn_Talk, clicked, m_core, &ZrCore::slotCall);
    connect(m_ui.pBtn_Download, clicked, this, &WgtVideoControl::slotDownloadVideo);
    connect(m_ui.pBtn_Zoom, clicked, this, &WgtVideoControl::signalShowFullScreen);
    connect(m_ui.sld_Vol, &QSlider::valueChanged, this, &WgtVideoControl::slotVolumeChange);
    connect(m_ui.pBtn_Vol, clicked, this,
            [this](bool mute) { m_core->slotMuteStateChange(m_core->GetCurrentVideoIndex(), mute); });
    // The event list opens only if no download is running or the user agrees to end it.
    connect(m_ui.pBtn_Message, clicked, this, [this] {
        if (ProxyCheckDownloadStatus::CheckDownloadBeforeLeave())
            emit signalShowEventList();
    });
    // A switch toggles two buttons, one off and one on. Reacting only to the checked one makes it
    // a single call of switchMode.
    connect(&m_modes, &QButtonGroup::idToggled, this, [this](int mode, bool checked) {
        if (checked)
            switchMode(VIDEO_MODE(mode));
    });
    // Tooltips follow toggled instead of clicked, because the core and setPaused also change these
    // buttons from code.
    for (QPushButton* button : {m_ui.pBtn_Vol, m_ui.pBtn_Pause})
        connect(button, &QPushButton::toggled, this, &WgtVideoControl::refreshToolTips);
}

// A choice updates the button's text at once and then goes to the core, without waiting for the
// core to report it back.
void WgtVideoControl::connectSelectors() {
    connect(m_ui.pBtn_Speed, &QPushButton::clicked, this, &WgtVideoControl::slotShowWgtSelectVideoSpeed);
    connect(m_speed->m_pWidget, &WgtSelectVideoSpeed::signalSwitchVideoSpeed, this, [this](VIDEO_SPEED speed) {
        m_ui.pBtn_Speed->setText(GlobalObj::GetSpeedText(speed));
        m_core->slotChangeVideoSpeed(speed);
    });

    connect(m_ui.pBtn_Quality, &QPushButton::clicked, this, [this] { ShowAbove(m_quality, m_ui.pBtn_Quality); });
    connect(m_quality->m_pWidget, &WgtSelectVideoQuality::signalSwitchVideoQuality, this,
            [this](VIDEO_QUALITY quality) {
                showQuality(quality);
                m_core->slotChangeVideoQuality(quality);
            });

    connect(m_ui.pBtn_SwitchTimeLine, &QPushButton::clicked, this,
            [this] { ShowAbove(m_timeline, m_ui.pBtn_SwitchTimeLine); });
    connect(m_timeline->m_pWidget, &WgtSelectTimeLine::signalTimeLine, this, [this](VIEW_TIMELINE_TYPE_E timeline) {
        m_ui.pBtn_SwitchTimeLine->setText(GlobalObj::GetTimeLineText(timeline));
        // The calendar keeps the chosen day, which the other source plays too.
        m_core->slotChangeVideoMode(VIDEO_MODE_PLAYBACK, timeline);
        m_core->slotChangeVideoTimeLine(timeline);
    });
}

// The handlers outlive this method, so they copy the local pointer `interval`; capturing it by
// reference would leave it dangling.
void WgtVideoControl::connectPolling() {
    QPushButton* interval = m_ui.pBtn_PollingInternal;
    connect(interval, &QPushButton::clicked, this, [=, this] { ShowAbove(m_pollInterval, interval); });
    connect(m_pollInterval->m_pWidget, &FmSelectPollInterval::signalSwitchPollInterval, this,
            [=, this](POLL_TIME_E time) {
                interval->setText(GlobalObj::GetPollIntervalText(time));
                m_core->slotChangePollTime(time);
            });
    // An interval reported by the core is shown as plain seconds: 30 becomes "30s".
    connect(m_core, &ZrCore::signalPollTimeChanged, this,
            [=](ZrUInt32 seconds) { interval->setText(QString("%1s").arg(seconds)); });

    connect(m_ui.pBtn_Switch, &SwitchButton::checkedChanged, this, [this](bool running) {
        if (running)
            emit m_core->signalStartDevicePoll();
        else
            emit m_core->signalPauseDevicePoll();
        // The switch has no toggled connection to refreshToolTips, so its tooltip is renewed here.
        refreshToolTips();
    });
    connect(m_ui.pBtn_StopPolling, &QPushButton::clicked, m_core, &ZrCore::StopDevicePoll);
    connect(m_core, &ZrCore::signalUIStopPollEnable, m_ui.pBtn_StopPolling, &QWidget::setEnabled);
}

void WgtVideoControl::connectCore() {
    connect(m_core, &ZrCore::signalCurrentVideoChange, this, &WgtVideoControl::slotVideoInfoChange);
    connect(m_core, &ZrCore::signalVideoInfoChange, this, &WgtVideoControl::slotVideoInfoChange);
    connect(m_core, &ZrCore::signalPlayStatusChange, this, &WgtVideoControl::slotPlayStatusChange);
    connect(m_core, &ZrCore::signalVideoModeChange, this, &WgtVideoControl::slotVideoModeChange);
    connect(m_core, &ZrCore::signalEnableModeSwitch, this, [this](bool enable) {
        setAllEnabled({m_ui.pBtn_Live, m_ui.pBtn_Playback}, enable);
    });
    // Nothing is blocked here, unlike in showMode: coming from playback, the check runs switchMode
    // for live, including its question about a running download.
    connect(m_core, &ZrCore::signalLogout, this, [this] { m_ui.pBtn_Live->setChecked(true); });
    // Two signals drive this button, and whichever came last decides.
    connect(m_core, &ZrCore::signalHasDevicePlay, m_ui.pBtn_StopAll, &QWidget::setEnabled);
    connect(m_core, &ZrCore::signalUIStopAllEnable, m_ui.pBtn_StopAll, &QWidget::setEnabled);
    connect(m_core, &ZrCore::signalUIMuteChange, m_ui.pBtn_Vol, &QPushButton::setChecked);
    connect(m_core, &ZrCore::signalChangeVideoQuality, this,
            [this](bool hd) { showQuality(hd ? VIDEO_QUALITY_HD : VIDEO_QUALITY_SD); });

    // A stop that failed for another reason leaves the button checked, since the talk goes on; a
    // failed start leaves it unchecked.
    connect(m_core, &ZrCore::signalTalkStatusChange, this, [this](bool start, ZrStatus status) {
        // A talk whose microphone went has ended.
        m_ui.pBtn_Talk->setChecked(status != zr::kErrorNoMicrophone && stateAfter(start, status));
    });
    // Recordings of other tiles report here too, and without isCurrent they would flip the button
    // of the tile being shown.
    connect(m_core, &ZrCore::signalRecordStatusChange, this,
            [this](bool start, ZrStatus status, const QString&, bool isCurrent) {
                // A stop that failed has ended the recording too.
                if (isCurrent)
                    m_ui.pBtn_Record->setChecked(start && status == zr::kStatusOk);
            });
    connect(m_core, &ZrCore::signalUIHasDeviceRecord, this, [this] { m_ui.pBtn_Record->setChecked(false); });
    // A failed start or stop leaves the property alone. slotDownloadVideo reads it to choose
    // between stopping a download and opening the form.
    connect(m_core->GetPlaybackVideoManager(), &VideoManagerPlus::signalUIDownloadVideoStatusChange, this,
            [this](bool start, ZrStatus status) {
                if (status == zr::kStatusOk)
                    SetStyleProperty(m_ui.pBtn_Download, "downloading", start);
            });

    connect(m_core, &ZrCore::signalMainWindowStateChanged, this, &WgtVideoControl::slotMainWindowStateChange);
    // The timer is armed in slotMainWindowStateChange, when the window is minimized in live mode.
    connect(&m_idleTimer, &QTimer::timeout, m_core, &ZrCore::SuspendAllVideo);
}

// Two independent questions decide what is visible: whether the current tile plays, and whether
// the devices are being polled. While polling, the poll controls take the place of the mode
// buttons and the play page.
void WgtVideoControl::slotVideoInfoChange() {
    if (m_core->GetCurrentVideoManager()->IsPlaying())
        showDeviceControls();
    else
        setAllVisible({m_ui.pBtn_ScreenShot, m_ui.pBtn_Record, m_ui.pBtn_Ptz, m_ui.pBtn_Message, m_ui.pBtn_Speed,
                       m_ui.pBtn_Vol, m_ui.pBtn_Quality, m_ui.pBtn_Talk, m_ui.pBtn_Download, m_ui.sld_Vol},
                      false);

    const bool polling = m_core->IsDevicePolling();
    setAllVisible({m_ui.pBtn_PollingInternal, m_ui.pBtn_Switch, m_ui.pBtn_StopPolling}, polling);
    setAllVisible({m_ui.pBtn_Live, m_ui.pBtn_Playback, m_ui.sWgt_Play}, !polling);
    // Checking the switch emits checkedChanged, which would start or pause the poll merely because
    // its state was displayed.
    const QSignalBlocker silence(m_ui.pBtn_Switch);
    m_ui.pBtn_Switch->setChecked(m_core->IsPollTimerActive());
    // The blocked switch did not renew its own tooltip.
    refreshToolTips();
}

// Needs a playing tile, which slotVideoInfoChange checks first. Visibility is settled here from
// the device, the mode and the polling; whether a visible button can be used is left to
// slotPlayStatusChange at the end.
void WgtVideoControl::showDeviceControls() {
    const VideoManagerPlus* tile = m_core->GetCurrentVideoManager();
    const VIDEO_SETTING setting = tile->GetVideoSetting();
    const ZR_DEVICE_INFO device = tile->GetDeviceInfo();
    const bool polling = m_core->IsDevicePolling();
    const bool live = m_core->GetCurrentVideoMode() == VIDEO_MODE_LIVE;

    setAllVisible({m_ui.pBtn_ScreenShot, m_ui.pBtn_Vol, m_ui.sld_Vol}, true);
    m_ui.pBtn_Record->setVisible(!polling);
    // Steering and talking need a live picture and a camera that stays in the tile, so playback
    // and polling both hide them.
    m_ui.pBtn_Ptz->setVisible(device.supportPtz && live && !polling);
    m_ui.pBtn_Talk->setVisible(device.isSupportTalk && !device.isGbDevice && live && !polling);
    m_ui.pBtn_Download->setVisible(!live);
    m_ui.pBtn_Message->setVisible(tile->IsFullRelayEnable());
    m_ui.pBtn_Speed->setVisible(tile->IsCloudPlayback());
    m_ui.pBtn_Quality->setVisible(tile->CanSwitchVideoQuality());

    SetStyleProperty(m_ui.pBtn_Talk, "duplex", device.isSupportfullDuplexAudioTalk);
    m_ui.pBtn_Talk->setChecked(setting.isTalking);
    m_ui.pBtn_Record->setChecked(setting.isRecording && !polling);
    m_ui.pBtn_Vol->setChecked(setting.isMute);
    // An unblocked setValue would run slotVolumeChange, which sends the volume to the core and
    // unchecks the mute button set just above. A muted tile would then be shown as audible.
    const QSignalBlocker silence(m_ui.sld_Vol);
    m_ui.sld_Vol->setValue(setting.volume);
    m_ui.pBtn_Speed->setText(GlobalObj::GetSpeedText(setting.videoSpeed));
    m_speed->m_pWidget->SetChecked(setting.videoSpeed);
    // The text is looked up by device id, while the checked option below comes from the tile's own
    // setting.
    m_ui.pBtn_Quality->setText(GlobalObj::GetVideoQualityText(zr::GetCameraVideoClarity(device.deviceId)));
    m_quality->m_pWidget->SetChecked(setting.videoQuality);
    slotPlayStatusChange(setting.playStatus);
}

// Paused leaves only the screenshot and pause buttons enabled out of these, failed leaves only the
// timeline selector, and playing enables them all.
void WgtVideoControl::slotPlayStatusChange(PLAY_STATUS_E status) {
    const bool playing = status == PLAY_STATUS_PLAYING;
    setAllEnabled({m_ui.pBtn_ScreenShot, m_ui.pBtn_Pause}, playing || status == PLAY_STATUS_PAUSED);
    setAllEnabled({m_ui.pBtn_Record, m_ui.pBtn_Ptz, m_ui.pBtn_Speed, m_ui.pBtn_Vol, m_ui.pBtn_Quality, m_ui.pBtn_Talk,
                   m_ui.pBtn_Download, m_ui.sld_Vol},
                  playing);
    m_ui.pBtn_SwitchTimeLine->setEnabled(playing || status == PLAY_STATUS_FAILED);
    // Buffering counts as running, so the button does not flicker to "Replay" during a short
    // stall. Every other status except playing shows it checked.
    m_ui.pBtn_Pause->setChecked(!playing && status != PLAY_STATUS_BUFFERING);
}

// Reacts to a mode the core has already taken on, so it must only display it; showMode therefore
// keeps switchMode out of the loop.
void WgtVideoControl::slotVideoModeChange(VIDEO_MODE mode, VIEW_TIMELINE_TYPE_E timeline) {
    showMode(mode);
    // The pages are in the order of the VIDEO_MODE values. slotMainWindowStateChange reads this
    // index to tell playback from live.
    m_ui.sWgt_Play->setCurrentIndex(mode);
    m_ui.pBtn_SwitchTimeLine->setVisible(mode == VIDEO_MODE_PLAYBACK);
    if (mode == VIDEO_MODE_LIVE)
        return;
    // Stays disabled until a play status of playing or paused arrives.
    m_ui.pBtn_Pause->setEnabled(false);
    // Cleared so that the next click opens the download form instead of stopping a download.
    SetStyleProperty(m_ui.pBtn_Download, "downloading", false);
    m_ui.pBtn_SwitchTimeLine->setText(GlobalObj::GetTimeLineText(timeline));
    m_timeline->m_pWidget->SetChecked(timeline);
    // The core reads the source of the recordings from the cached record when it attaches the device again.
    zr::ModifyCameraInfo(m_core->GetCurrentDeviceId().toStdString(),
                         [timeline](ZR_DEVICE_INFO& device) { device.viewTimeLine = timeline; });
}

void WgtVideoControl::showMode(VIDEO_MODE mode) {
    // Blocking the group silences idToggled, so no mode change is requested. The buttons still
    // exclude each other.
    const QSignalBlocker silence(m_modes);
    m_modes.button(mode)->setChecked(true);
}

void WgtVideoControl::showQuality(VIDEO_QUALITY quality) {
    m_quality->m_pWidget->SetChecked(quality);
    m_ui.pBtn_Quality->setText(GlobalObj::GetVideoQualityText(quality));
}

// Each text names what a click would do next, not the present state.
void WgtVideoControl::refreshToolTips() {
    m_ui.pBtn_Vol->setToolTip(m_ui.pBtn_Vol->isChecked() ? tr("Turn on the sound") : tr("Turn off the sound"));
    m_ui.pBtn_Pause->setToolTip(m_ui.pBtn_Pause->isChecked() ? tr("Replay") : tr("Pause"));
    m_ui.pBtn_Switch->setToolTip(m_ui.pBtn_Switch->isChecked() ? tr("Pause poll") : tr("Continue poll"));
}

void WgtVideoControl::switchMode(VIDEO_MODE mode) {
    // The click has already moved the check mark to live, so a user who chooses to stay needs it
    // moved back to playback.
    if (mode == VIDEO_MODE_LIVE && !ProxyCheckDownloadStatus::CheckDownloadBeforeLeave())
        return showMode(VIDEO_MODE_PLAYBACK);
    m_core->slotChangeVideoMode(mode, m_core->GetCurrentVideoSetting().timelineType);
    emit signalResetCalanderTime();
}

// The click has already flipped the button. A refusal unchecks it again, and otherwise
// signalRecordStatusChange later sets it to what really happened.
void WgtVideoControl::toggleRecording(bool start) {
    if (m_core->GetCurrentVideoManager()->IsDownloading()) {
        warn(tr("Downloading, please record later"));
        m_ui.pBtn_Record->setChecked(false);
    } else {
        m_core->RequestScreenRecord(start);
    }
}

// The counterpart of toggleRecording: each refuses while the other is running.
void WgtVideoControl::slotDownloadVideo() {
    VideoManagerPlus* playback = m_core->GetPlaybackVideoManager();
    if (m_core->GetCurrentVideoManager()->IsRecording())
        warn(tr("Recording, please download later"));
    else if (m_ui.pBtn_Download->property("downloading").toBool())
        playback->StopDownloadVideo(false);
    else
        emit signalShowDownloadVideo(playback->GetPlayTime());
}

// Moving the slider shows the sound as on. Unchecking emits toggled, which renews the tooltip, but
// not clicked, so no separate mute command is sent.
void WgtVideoControl::slotVolumeChange(int volume) {
    m_core->slotChangeVolume(volume);
    m_ui.pBtn_Vol->setChecked(false);
}

// The maximum speed is offered only if the playback device is not a GB device. Hiding or showing
// it changes the height, so the pop-up is resized before it is placed above the button.
void WgtVideoControl::slotShowWgtSelectVideoSpeed() {
    m_speed->m_pWidget->SetMaxSpeedVisible(!m_core->GetPlaybackVideoManager()->IsGbDevice());
    m_speed->adjustSize();
    ShowAbove(m_speed, m_ui.pBtn_Speed);
}

void WgtVideoControl::slotShowWgtPtz() {
    constexpr int kGap = 21;
    if (m_ptz->GetShowFlag())
        m_ptz->hide();
    else
        ShowAbove(m_ptz, m_ui.pBtn_Ptz, kGap);
}

// Serves both the click and the minimized window. After a click setChecked changes nothing; for
// the window it brings the button in line.
void WgtVideoControl::setPaused(bool paused) {
    m_ui.pBtn_Pause->setChecked(paused);
    m_core->slotPlayStateChange(!paused);
}

// Playback pauses at once and resumes with the window. Live keeps running for the idle time first,
// so a brief minimize does not interrupt it.
void WgtVideoControl::slotMainWindowStateChange(Qt::WindowStates state) {
    const bool minimized = state == Qt::WindowMinimized;
    if (!minimized && state != Qt::WindowNoState)
        return;
    if (m_ui.sWgt_Play->currentIndex() == VIDEO_MODE_PLAYBACK) {
        setPaused(minimized);
    } else if (minimized) {
        m_idleTimer.start(
            std::chrono::seconds(std::max(m_core->GetClientConfig().playerIdleTime, kMinimumIdleSeconds)));
    } else {
        // Stopped first, so that a pending timeout cannot suspend the videos after they were
        // restored.
        m_idleTimer.stop();
        m_core->RestoreAllVideo();
    }
}
