/*
 * Plays one recorded event in a dialog with its own title bar, seek bar and controls. The setters
 * store the camera and the time range, which the first showEvent sends to the core through
 * StartPlay, so they have to run before that. The player then reports absolute times, which
 * UpdateProgress turns into clock, bar and button states. Button states live in the "status" style
 * property, which the click handlers read back to decide what to do. Closing or destroying the
 * dialog ends in stopPlay.
 */
#include "WgtPlayBack.h"

#include "ClipTitleBar.h"
#include "QVideoTimeBar.h"
#include "src/common/ZrJournal/Log.h"
#include "src/net/UserSession.h"
#include "src/ui/Zerano/core/ZrCore.h"
#include "src/ui/Zerano/video/Controls.h"
#include "src/ui/Zerano/video/tile/WgtVideoItem.h"
#include "src/ui/Zerano/widgets/GlobalObj.h"
#include "src/ui/Zerano/widgets/Placement.h"
#include "src/ui/Zerano/widgets/frames/WgtFullScreenHelper.h"

#include <QKeyEvent>
#include <QSlider>

namespace {

constexpr zr::Logger kLog{"Zdesk"};
constexpr int kOpenEndedClipSeconds = 30;
constexpr int kInitialVolume = 30;

QString statusOf(const QWidget* button) {
    return button->property("status").toString();
}

void setStatus(QWidget* button, const char* status) {
    SetStyleProperty(button, "status", status);
}

QString clockText(int seconds) {
    // 3725 seconds become "01:02:05": 3725 / 3600 = 1, 3725 / 60 % 60 = 2 and 3725 % 60 = 5.
    return QString::asprintf("%02d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
}

} // namespace

// QDialog would reject on Escape and click its default button on Return or Enter. Those keys are
// dropped here, and the others go straight to QWidget, past QDialog's own handling.
void QBaseDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() != Qt::Key_Escape && event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        QWidget::keyPressEvent(event);
}

// The tile is a child of m_video, so m_video has to stay declared before m_tile: members are
// initialised in declaration order.
WgtPlayBack::WgtPlayBack(QWidget* parent)
    : QBaseDialog(parent, Qt::FramelessWindowHint), m_player(ZrCore::Instance()->GetEventListVideoManager()),
      m_titleBar(new ClipTitleBar(this)), m_video(MakeNamed<WgtFullScreenHelper>("wgtFullHelper", this)),
      m_tile(new WgtVideoItem(m_video, zr::kEventListPlayerIndex)), m_timeBar(new QVideoTimeBar(this)),
      m_speedPopup(new WgtPopup<WgtSelectVideoSpeed>(this)), m_qualityPopup(new WgtPopup<WgtSelectVideoQuality>(this)) {
    setObjectName("WgtPlayBack");
    resize(974, 696);
    MoveWidgetToCenter(this, parent);
    MakeLayout<QVBoxLayout>(m_video)->addWidget(m_tile);
    auto* column = MakeLayout<QVBoxLayout>(this);
    column->addWidget(m_titleBar);
    column->addWidget(m_video, 1);
    column->addWidget(m_timeBar);
    column->addWidget(buildBottomBar());
    buildTitleBar();
    connectPlayer();

    // Zero of zero counts as a finished clip, so this fills in the clock and the speed but also
    // sets the button to "replay". The next line corrects that and has to come after it.
    UpdateProgress(0, 0);
    setStatus(m_playButton, "play");
}

// Covers a window that is deleted without passing through done().
WgtPlayBack::~WgtPlayBack() {
    stopPlay();
}

void WgtPlayBack::buildTitleBar() {
    connect(m_titleBar->addButton("pBtnMin"), &QPushButton::clicked, this, &QWidget::showMinimized);
    m_maximize = m_titleBar->addButton("pBtnMax");
    setStatus(m_maximize, "normal");
    connect(m_maximize, &QPushButton::clicked, this, &WgtPlayBack::toggleMaximized);
    connect(m_titleBar, &ClipTitleBar::doubleClicked, this, &WgtPlayBack::toggleMaximized);
    connect(m_titleBar->addButton("pBtnClose"), &QPushButton::clicked, this, &QDialog::reject);
}

QWidget* WgtPlayBack::buildBottomBar() {
    auto* bar = MakeNamed<QFrame>("wgtBottom", this);
    bar->setFixedHeight(68);
    auto* row = MakeLayout<QHBoxLayout>(bar, {16, 0, 16, 0}, 12);
    m_playButton = AddIconButton(row, "pBtnVideoStatus", {32, 32});
    m_progress = AddLabel(row, "labelTimeProgress");
    m_muteButton = AddIconButton(row, "pBtnVolume", {24, 24});
    setStatus(m_muteButton, "open");
    auto* volume = MakeNamed<QSlider>("sliderVolume", bar, {120, 24});
    volume->setOrientation(Qt::Horizontal);
    volume->setValue(kInitialVolume);
    row->addWidget(volume);
    QPushButton* quality =
        AddTextButton(row, "pBtnChgResolution", {50, 24}, GlobalObj::GetVideoQualityText(VIDEO_QUALITY_HD));
    quality->hide();
    m_speedButton = AddTextButton(row, "pBtnChgSpeed", {50, 24});
    m_speedButton->hide();

    constexpr auto clicked = &QPushButton::clicked;
    connect(m_playButton, clicked, this, &WgtPlayBack::togglePlay);
    connect(m_muteButton, clicked, this, [this] { setMuted(statusOf(m_muteButton) == "open"); });
    connect(quality, clicked, this, [=, this] { ShowAbove(m_qualityPopup, quality); });
    connect(m_speedButton, clicked, this, [this] { ShowAbove(m_speedPopup, m_speedButton); });
    connect(AddIconButton(row, "pBtnFull", {32, 32}), clicked, m_video, &WgtFullScreenHelper::EnterFullScreen);
    // Moving the slider while muted brings the sound back first, so the new volume can be heard.
    connect(volume, &QSlider::valueChanged, this, [this](int value) {
        if (statusOf(m_muteButton) == "close")
            setMuted(false);
        m_player->SetVolume(value, false);
    });
    return bar;
}

void WgtPlayBack::connectPlayer() {
    m_tile->SetVideoManager(m_player);
    m_tile->WatchWindowEvents(this);
    connect(m_timeBar, &QVideoTimeBar::signalCurrentPlaryTimeChange, this, &WgtPlayBack::slotVideoSeek);
    connect(m_speedPopup->m_pWidget, &WgtSelectVideoSpeed::signalSwitchVideoSpeed, this, [this](VIDEO_SPEED speed) {
        showSpeed(speed);
        ZrCore::Instance()->slotChangeEventVideoSpeed(speed);
    });
    // The player reports milliseconds since the epoch. For a clip starting at 10:00:00, a report
    // of 10:00:12 becomes second 12. The tile is told that playing has started only by a time
    // strictly after the start and other than the end, and only while its waiting display still
    // shows.
    connect(m_player, &VideoManagerPlus::signalUIChangeTimelineTime, this, [this](ZrInt64 time) {
        const int seconds = int(m_start.secsTo(QDateTime::fromMSecsSinceEpoch(time)));
        UpdateProgress(seconds, m_totalSeconds);
        if (!m_tile->IsWaitingHidden() && seconds > 0 && seconds != m_totalSeconds)
            m_tile->slotPlayStart();
    });
    // The last reported time may fall short of the end, so the finished status fills the bar and
    // puts the button on "replay".
    connect(m_player, &VideoManagerPlus::signalUIPlayStatusChange, this, [this](PLAY_STATUS_E status) {
        if (status == PLAY_STATUS_FINISHED)
            UpdateProgress(m_totalSeconds, m_totalSeconds);
    });
}

void WgtPlayBack::SetTitle(const QString& title) {
    m_titleBar->setTitle(title);
}

void WgtPlayBack::SetDeviceId(const QString& deviceId) {
    QString id = deviceId;
    if (id.isEmpty()) {
        id = ZrCore::Instance()->GetCurrentDeviceId();
        SetTitle(QString::fromStdString(GetDeviceName(id.toStdString())));
    }
    // Starts from an empty record, so nothing of a previously set camera remains.
    m_device = {};
    m_device.deviceId = id.toStdString();
    m_device.isGbDevice = isGbDeviceId(m_device.deviceId);
}

void WgtPlayBack::SetTimeRange(const QString& start, const QString& end) {
    constexpr const char* kFormat = "yyyy-MM-dd HH:mm:ss";
    m_start = QDateTime::fromString(start, kFormat);
    // An empty or unreadable end gives an invalid QDateTime, for which secsTo returns 0; that is
    // how a missing end reaches the fallback below.
    m_totalSeconds = int(m_start.secsTo(QDateTime::fromString(end, kFormat)));
    if (m_totalSeconds == 0)
        m_totalSeconds = kOpenEndedClipSeconds;
    m_timeBar->SetTimeRange(m_start, m_start.addSecs(m_totalSeconds));
    UpdateProgress(0, m_totalSeconds);
}

void WgtPlayBack::SetEventType(int type) {
    // Of an event of another kind the window keeps the icon it has.
    if (type == 1 || type == 2)
        m_titleBar->setEventType(type);
}

void WgtPlayBack::SetSpeedButtonVisible(bool visible) {
    m_speedButton->setVisible(visible);
}

// Also serves a replay: it sends the full range again, so the clip restarts from m_start.
void WgtPlayBack::StartPlay() {
    ZrCore::Instance()->AttachEventListDevice(QString::fromStdString(m_device.deviceId), m_start.toMSecsSinceEpoch(),
                                              m_start.addSecs(m_totalSeconds).toMSecsSinceEpoch());
    kLog.info("$$##Player Index:-2,AttachEventListDevice");
}

// Seconds equal to the total mean the end: the button turns to "replay" and the speed display
// returns to normal. With a total of 30, second 12 shows "00:00:12 / 00:00:30", while -1 and 31
// leave everything as it was.
void WgtPlayBack::UpdateProgress(int seconds, int total) {
    if (seconds < 0 || seconds > total)
        return;
    if (seconds == total) {
        setStatus(m_playButton, "replay");
        showSpeed(VIDEO_SPEED_NORMAL);
    }
    m_progress->setText(clockText(seconds) + " / " + clockText(total));
    m_timeBar->SetCurrentTime(m_start.addSecs(seconds));
}

// Changes only the display and the remembered speed. Telling the core is left to the callers: the
// popup's handler does so, and togglePlay does so on resume.
void WgtPlayBack::showSpeed(VIDEO_SPEED speed) {
    m_speed = speed;
    m_speedButton->setText(GlobalObj::GetSpeedText(speed));
    m_speedPopup->m_pWidget->SetChecked(speed);
}

// The status names the present state, not what a click will do: "play" means playing, so a click
// pauses. From "pause" it resumes and sends the remembered speed again; from "replay" it starts
// the clip over.
void WgtPlayBack::togglePlay() {
    const QString status = statusOf(m_playButton);
    setStatus(m_playButton, status == "play" ? "pause" : "play");
    if (status == "play") {
        m_player->Pause();
    } else if (status == "pause") {
        m_player->ResumePlay();
        ZrCore::Instance()->slotChangeEventVideoSpeed(m_speed);
    } else {
        StartPlay();
    }
}

void WgtPlayBack::slotVideoSeek(const QDateTime& time) {
    ZrCore::Instance()->SetCurrentPlaybackTime(time.toMSecsSinceEpoch(), true);
    // A seek made while paused counts as playing again, so the next click on the button pauses.
    setStatus(m_playButton, "play");
}

void WgtPlayBack::setMuted(bool muted) {
    setStatus(m_muteButton, muted ? "close" : "open");
    // The sound is switched through the core by tile index, whereas the slider talks to the player
    // directly.
    ZrCore::Instance()->slotMuteStateChange(zr::kEventListPlayerIndex, muted);
}

void WgtPlayBack::toggleMaximized() {
    const bool maximize = statusOf(m_maximize) == "normal";
    setStatus(m_maximize, maximize ? "max" : "normal");
    maximize ? showFullScreen() : showNormal();
}

void WgtPlayBack::showEvent(QShowEvent* event) {
    QBaseDialog::showEvent(event);
    // A window can be shown again, for example after being minimized; only the first show may
    // start the clip. The render window is handed over before StartPlay, so the picture has a
    // place to go.
    if (std::exchange(m_started, true))
        return;
    ZrCore::Instance()->SetEventListPlayWnd(m_tile->GetRenderWinId());
    StartPlay();
}

// Accepting, rejecting and closing a dialog all come through here. Since stopPlay clears
// m_started, a later show starts the clip again.
void WgtPlayBack::done(int result) {
    m_video->ExitFullScreen();
    stopPlay();
    QBaseDialog::done(result);
}

void WgtPlayBack::stopPlay() {
    // The exchange makes a second call harmless, as when the destructor follows done(). m_player
    // is a QPointer and turns null if the player was destroyed first.
    if (std::exchange(m_started, false) && m_player) {
        // The next clip may open at once: this one must be gone from the player first.
        m_player->DetachDevice(true, false, true);
        kLog.in("WgtPlayBack::on_pBtnClose_clicked").info("$$##Player Index:-2,on_pBtnClose_clicked");
    }
}
