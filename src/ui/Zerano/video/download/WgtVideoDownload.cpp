/*
 * Collects a clip's start and duration and hands the download over only after an asynchronous
 * check. slotSaveTolocal validates the input, stores the range in m_clipStartMs and m_clipEndMs
 * and runs the check on a pool thread. The watcher then calls finishCheck, which reads the same
 * two fields, so they must not change in between.
 */
#include "WgtVideoDownload.h"

#include "src/core/ZrSettingsHub/LocalConfig.h"
#include "src/ui/Zerano/core/ZrCore.h"
#include "src/ui/Zerano/video/Controls.h"
#include "src/ui/Zerano/widgets/Styling.h"
#include "src/ui/Zerano/widgets/calendar/QCalendarDateTimeEdit.h"
#include "src/ui/Zerano/widgets/calendar/QCalendarTimeEdit.h"
#include "src/ui/Zerano/widgets/dialogs/CommonUIProxy.h"

#include <QGridLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace {

constexpr int kShortestClipMs = 10'000;
constexpr int kCheckTimeoutMs = 10'000;
constexpr int kMinuteChoices = 5;

} // namespace

WgtVideoDownload::WgtVideoDownload(QWidget* parent) : TitledPanel(tr("Video Download"), parent) {
    setObjectName("WgtVideoDownload");
    setFixedSize(346, 268);
    body()->addWidget(buildFields());

    auto* buttons = MakeLayout<QHBoxLayout>(nullptr, {0, 14, 0, 14}, 6);
    body()->addLayout(buttons);
    AddTextButton(buttons, "pBtn_SaveToCloud", {122, 36}, tr("Save to cloud"))->hide();
    connect(AddTextButton(buttons, "pBtn_SaveToLocal", {122, 36}, tr("Save to local")), &QPushButton::clicked, this,
            &WgtVideoDownload::slotSaveTolocal);
    // Connected once here, as each setFuture reuses the same watcher.
    connect(&m_check, &QFutureWatcher<bool>::finished, this, &WgtVideoDownload::finishCheck);
}

QWidget* WgtVideoDownload::buildFields() {
    auto* fields = MakeNamed<QFrame>("fm_Center", this);
    fields->setFixedHeight(150);
    m_start = MakeNamed<QCalendarDateTimeEdit>("lEdt_VideoStartTime", fields, {216, 30});
    if (zr::GetLanguage() == "english")
        m_start->SetEnglishLocale();
    m_duration = MakeNamed<QCalendarTimeEdit>("lEdit_VideoTime", fields, {216, 30});
    m_duration->SetTime(false, 0, kMinuteChoices, 60);

    // The spacers in the outer columns keep the labels and fields together in the middle.
    auto* grid = MakeLayout<QGridLayout>(fields, {0, 36, 0, 34}, 6);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(3, 1);
    auto* startLabel = MakeNamed<QLabel>("lab_StartTime", fields);
    startLabel->setText(tr("Start time"));
    auto* durationLabel = MakeNamed<QLabel>("lab_VideoTime", fields);
    durationLabel->setText(tr("Duration"));
    grid->addWidget(startLabel, 0, 1);
    grid->addWidget(m_start, 0, 2);
    grid->addWidget(durationLabel, 1, 1, Qt::AlignLeft);
    grid->addWidget(m_duration, 1, 2);
    return fields;
}

void WgtVideoDownload::SetStartTime(const QDateTime& time) {
    m_start->SetDateTime(time);
}

void WgtVideoDownload::slotSaveTolocal() {
    // "01:30" gives 90000 ms. Text that does not parse gives an invalid time, which counts as 0
    // and is refused below as too short.
    const int durationMs = QTime::fromString(m_duration->text(), "mm:ss").msecsSinceStartOfDay();
    if (durationMs < kShortestClipMs)
        return CommonUIProxy::Instance()->ShowErrorTip(tr("Time can't be less than 10 seconds!"), this);

    QDateTime start = m_start->GetDateTime();
    // Keeps the date and time as entered and only changes the zone they are read in: 12:00 with an
    // offset of 28800 seconds becomes 04:00 UTC. Converting instead would shift the clip.
    start.setOffsetFromUtc(ZrCore::Instance()->GetPlaybackVideoManager()->GetUtcOffsetSeconds());
    m_clipStartMs = start.toMSecsSinceEpoch();
    m_clipEndMs = m_clipStartMs + durationMs;
    // The query runs off the GUI thread, so the waiting box can be shown meanwhile.
    m_check.setFuture(
        QtConcurrent::run(ZrCore::Instance(), &ZrCore::CheckVideoRecordExist, m_clipStartMs, m_clipEndMs));
    CommonUIProxy::Instance()->ShowWaiting(tr("Checking time..."), kCheckTimeoutMs, this);
}

// The waiting box goes first, whatever the result. If nothing was recorded the form stays open for
// another try; only a started download closes it.
void WgtVideoDownload::finishCheck() {
    CommonUIProxy::Instance()->CloseWaiting();
    if (!m_check.result())
        return CommonUIProxy::Instance()->ShowErrorTip(tr("There was no video during that period."), this);
    ZrCore::Instance()->GetPlaybackVideoManager()->DownloadVideo(m_clipStartMs, m_clipEndMs, false);
    emit signalClose();
}
