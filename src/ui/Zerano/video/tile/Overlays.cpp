/*
 * Draws the notices that lie over a video tile, such as waiting, errors, recording, a call or a
 * download, and a separate small window for the time. The common base keeps an overlay hidden
 * until it is asked for and then raises it above its siblings. Most buttons only emit a signal for
 * the owner to act on, while the download button stops the download through the core itself. The
 * waiting overlays share one animation, which runs as long as one of them is waiting.
 */
#include "Overlays.h"

#include "src/ui/Zerano/core/ZrCore.h"
#include "src/ui/Zerano/video/Controls.h"
#include "src/ui/Zerano/widgets/Styling.h"
#include "src/ui/Zerano/widgets/frames/Translucency.h"

#include <QBoxLayout>
#include <QMovie>
#include <QProgressBar>

#include <algorithm>

#include <set>

using namespace std::chrono_literals;

namespace {

// Holds the overlays now waiting. As a set it counts an overlay once, however often ShowWaiting is
// called.
std::set<const WgtVideoWaiting*> waitingOverlays;

std::shared_ptr<QMovie> sharedAnimation() {
    // A weak pointer lets the movie go with the last overlay that holds it; the next overlay loads
    // it anew.
    static std::weak_ptr<QMovie> current;
    std::shared_ptr<QMovie> animation = current.lock();
    if (!animation)
        current = animation = std::make_shared<QMovie>(":/Zerano/Assets/Image/Common/ico_waiting.gif");
    return animation;
}

QString clockText(qint64 seconds) {
    // UTC keeps the local offset out of the result: 3661 gives 01:01:01 in every zone. The hours
    // start over after a day, so 86400 gives 00:00:00.
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC).toString("hh:mm:ss");
}

} // namespace

VideoOverlay::VideoOverlay(QWidget* parent) : QFrame(parent) {
    // Hiding it explicitly keeps Qt from showing it along with its parent.
    QFrame::setVisible(false);
}

void VideoOverlay::setVisible(bool visible) {
    if (visible) {
        // With a native window of its own the overlay can be stacked above siblings that have one
        // too. Waiting until it is shown spares unused overlays that window.
        setAttribute(Qt::WA_NativeWindow);
        raise();
    }
    QFrame::setVisible(visible);
}

WgtVideoWaiting::WgtVideoWaiting(QWidget* parent) : VideoOverlay(parent), m_animation(sharedAnimation()) {
    auto* row = MakeLayout<QHBoxLayout>(this, {}, 6);
    // Frees the overlay from the minimum size of its contents, so that it can shrink with a small
    // tile.
    row->setSizeConstraint(QLayout::SetNoConstraint);
    row->addStretch();
    // The label doesn't own the movie; m_animation keeps it alive.
    AddLabel(row, "lab_Waiting", {}, {44, 44})->setMovie(m_animation.get());
    m_text = AddLabel(row, "lab_PleaseWait", tr("Loading,please wait..."));
    row->addStretch();
}

WgtVideoWaiting::~WgtVideoWaiting() {
    // Takes this overlay out of the set, where its dangling pointer would otherwise keep the
    // animation running for good.
    HideWaiting();
}

void WgtVideoWaiting::SetText(const QString& text) {
    m_text->setText(text);
}

void WgtVideoWaiting::ShowWaiting() {
    show();
    waitingOverlays.insert(this);
    m_animation->start();
}

void WgtVideoWaiting::HideWaiting() {
    hide();
    // Hiding an overlay that wasn't waiting changes nothing. With two waiting, the first to hide
    // leaves the movie running and the second stops it.
    if (waitingOverlays.erase(this) > 0 && waitingOverlays.empty())
        m_animation->stop();
}

WgtVideoError::WgtVideoError(QWidget* parent) : VideoOverlay(parent) {
    auto* column = MakeLayout<QVBoxLayout>(this, {}, 6);
    auto* row = MakeLayout<QHBoxLayout>(nullptr, {}, 8);
    column->setSizeConstraint(QLayout::SetNoConstraint);
    column->addStretch();
    column->addLayout(row);
    row->addStretch();
    m_icon = AddIconButton(row, "pBtnIcon", {44, 44});
    m_text = AddLabel(row, "lab_Error", tr("Error"));
    m_text->setWordWrap(true);
    row->addStretch();
    m_retry = AddTextButton(column, "pBtn_Retry", {80, 30}, tr("Retry"));
    column->setAlignment(m_retry, Qt::AlignCenter);
    column->addStretch();
    connect(m_retry, &QPushButton::clicked, this, &WgtVideoError::signalRefresh);
}

void WgtVideoError::SetError(const QString& text, bool showRetry, bool finished) {
    m_fullText = text;
    m_retry->setVisible(showRetry);
    SetStyleProperty(m_icon, "status", finished ? "play_finish" : "error");
    fitText();
}

void WgtVideoError::resizeEvent(QResizeEvent*) {
    fitText();
}

void WgtVideoError::fitText() {
    constexpr int kMargins = 24;
    // Wrapped in the room beside the icon, so that the small tiles of a large grid still give the whole reason.
    m_text->setMaximumWidth(std::max(0, width() - m_icon->width() - kMargins));
    m_text->setText(m_fullText);
}

WgtVideoInRecording::WgtVideoInRecording(QWidget* parent) : VideoOverlay(parent) {
    setFixedSize(172, 42);
    auto* row = MakeLayout<QHBoxLayout>(this, {}, 4);
    row->addStretch();
    AddLabel(row, "lab_RedIco", {}, {16, 16})->setPixmap(QPixmap(":/Zerano/Assets/Image/red_dot.png"));
    m_time = AddLabel(row, "lab_Time", clockText(0));
    connect(AddTextButton(row, "pBtn_StopRecord", {48, 24}, tr("Stop Record")), &QPushButton::clicked, this,
            &WgtVideoInRecording::signalStopRecord);
    row->addStretch();
}

void WgtVideoInRecording::StartRecording() {
    // Resets the clock before showing, so that the previous recording's time doesn't appear. Later
    // times come from the caller, as there is no timer here.
    UpdateRecordTime(0);
    show();
}

void WgtVideoInRecording::UpdateRecordTime(qint64 seconds) {
    m_time->setText(clockText(seconds));
}

WgtVideoInTalk::WgtVideoInTalk(QWidget* parent) : VideoOverlay(parent) {
    setFixedSize(158, 56);
    auto* row = MakeLayout<QHBoxLayout>(this, {12, 6, 6, 6}, 12);
    m_hangUp = AddIconButton(row, "pBtn_Ico", {36, 36}, tr("Click to hang up"));
    m_hangUp->setCursor(Qt::PointingHandCursor);
    auto* texts = MakeLayout<QVBoxLayout>(nullptr);
    row->addLayout(texts);
    AddLabel(texts, "lab_Title", tr("In the call"));
    m_time = AddLabel(texts, "lab_Time", clockText(0));

    connect(m_hangUp, &QPushButton::clicked, this, &WgtVideoInTalk::signalStopTalk);
    // Counts timer ticks instead of reading a clock; the first tick shows 00:00:01.
    connect(&m_timer, &QTimer::timeout, this, [this] { m_time->setText(clockText(++m_seconds)); });
}

void WgtVideoInTalk::StartTalk(bool duplex) {
    SetStyleProperty(m_hangUp, "duplex", duplex);
    m_seconds = 0;
    m_time->setText(clockText(m_seconds));
    // Starting a running timer restarts it, so a new call gets a full first second.
    m_timer.start(1s);
    show();
}

void WgtVideoInTalk::StopTalk() {
    m_timer.stop();
    hide();
}

WgtVideoDownloadStatus::WgtVideoDownloadStatus(QWidget* parent)
    : VideoOverlay(parent), m_progress(MakeNamed<QProgressBar>("prg_Download", this, {27, 4})) {
    setFixedSize(42, 42);
    m_progress->setTextVisible(false);
    auto* column = MakeLayout<QVBoxLayout>(this, {0, 8, 0, 8}, 2);
    QPushButton* stop = AddIconButton(column, "pBtn_Download", {20, 20});
    column->setAlignment(stop, Qt::AlignHCenter);
    column->addWidget(m_progress, 0, Qt::AlignHCenter);
    connect(stop, &QPushButton::clicked, this,
            [] { ZrCore::Instance()->GetPlaybackVideoManager()->StopDownloadVideo(false); });
}

void WgtVideoDownloadStatus::slotSetProgress(ZrUInt32 percent) {
    // QProgressBar ignores a value outside its range and keeps the last one.
    m_progress->setValue(int(percent));
}

WgtOsdTime::WgtOsdTime() : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint) {
    setFixedSize(146, 33);
    MakeTranslucent(this);
    m_time = AddLabel(MakeLayout<QHBoxLayout>(this), "lab_Time");
    m_time->setAlignment(Qt::AlignCenter);
}

void WgtOsdTime::PlaceAtCorner(const QWidget* tile) {
    // This is a window without a parent, so it needs screen coordinates and must be placed again
    // when the tile moves or resizes. In a tile of 640 by 360 it starts at 494, 327.
    move(tile->mapToGlobal({tile->width() - width(), tile->height() - height()}));
}

void WgtOsdTime::SetTime(const QDateTime& time) {
    // Formats the time in the zone it carries, without converting it.
    m_time->setText(time.toString("yyyy-MM-dd HH:mm:ss"));
}
