/*
 * Builds the passenger-flow page in code, fills it from one camera's settings and sends the user's
 * choices to the settings manager as request signals. SetCurrentSettings() starts each round: it
 * puts region, period and on/off state into the widgets, then resets the picture state and asks
 * for a new picture. The answer comes back through onThumbnail(), which shows the picture, starts
 * m_retryTimer or gives up; retryThumbnail() and showEvent() share m_retryWhenShown, so that a
 * retry due on a hidden page waits. Confirm reads everything back from the widgets, so they alone
 * hold unsaved changes.
 */
#include "WgtPassengerFlowSetting.h"

#include "QDrawRegionWgt.h"
#include "src/net/settings/DeviceSettings.h"
#include "src/ui/Zerano/core/ZrDataCore.h"
#include "src/ui/Zerano/core/requests/MgrDevThumbnail.h"
#include "src/ui/Zerano/settings/Forms.h"
#include "src/ui/Zerano/settings/manager/MgrPcSetting.h"
#include "src/ui/Zerano/widgets/calendar/QCalendarTimeEdit.h"
#include "src/ui/Zerano/widgets/dialogs/CommonUIProxy.h"

#include <QCheckBox>
#include <QDateTime>

namespace {

constexpr QSize kPageSize{741, 504};
constexpr QSize kDrawingSize{389, 244};
constexpr QSize kPickerSize{216, 32};
constexpr QSize kToolSize{28, 28};
constexpr int kToolStripHeight = 36;
constexpr int kHoursInDay = 24;

const QString kPickerFormat = "HH:mm";

/// The camera keeps only the time of day of a counting period; the day is always this one.
ZrInt64 secondsOnFixedDay(const QString& time) {
    // Read as local time, the same zone in which SetCurrentSettings() turns the camera's seconds
    // back into a clock time, so "08:00" saved here is shown as 08:00 again. The text must be
    // exactly "HH:mm", since ":00" is appended for the seconds.
    return QDateTime::fromString("2019-06-29 " + time + ":00", "yyyy-MM-dd HH:mm:ss").toSecsSinceEpoch();
}

/// Also turns the picker to that hour, so that cancelling a choice in it returns there.
void showTime(QCalendarTimeEdit* picker, QTime time) {
    picker->setText(time.toString(kPickerFormat));
    // The hour goes in the minute's place, because addPicker() lists the hours in the minute
    // column: 18:00 becomes QTime(0, 18, 0).
    picker->SetPickerTime(QTime(0, time.hour(), 0));
}

QCalendarTimeEdit* addPicker(QBoxLayout* column, const char* name) {
    auto* picker = MakeNamed<QCalendarTimeEdit>(name, nullptr, kPickerSize);
    // No hour column: the minute column's 24 values stand for the hours, so the page reads "HH:mm".
    picker->SetTime(false, 0, kHoursInDay, 1);
    // The page reads whole hours from the picker; a typed text could be anything.
    picker->setReadOnly(true);
    column->addWidget(picker);
    return picker;
}

} // namespace

// buildForm() has to run before pairChoices(), which connects the check boxes it creates. The
// timer is single-shot because each failed picture decides anew whether to wait, and for how long.
WgtPassengerFlowSetting::WgtPassengerFlowSetting(QWidget* parent) : QWidget(parent) {
    setFixedSize(kPageSize);
    buildForm();
    pairChoices();
    m_retryTimer.setSingleShot(true);
    connect(&m_retryTimer, &QTimer::timeout, this, &WgtPassengerFlowSetting::retryThumbnail);
}

WgtPassengerFlowSetting::~WgtPassengerFlowSetting() = default;

void WgtPassengerFlowSetting::buildForm() {
    auto* column = MakeLayout<QVBoxLayout>(this, {32, 24, 32, 24}, 16);
    AddLabel(column, "label_2", tr("客流统计"));

    auto* choices = MakeLayout<QHBoxLayout>(nullptr, {}, 24);
    column->addLayout(choices);
    m_on = AddChoice(choices, "checkBoxOn", tr("开启"));
    m_off = AddChoice(choices, "checkBoxOff", tr("关闭"));
    choices->addStretch();

    // The period on the left, the region on the right.
    auto* sides = MakeLayout<QHBoxLayout>(nullptr, {}, 40);
    column->addLayout(sides);
    buildPeriod(sides);
    buildRegion(sides);
    sides->addStretch();
    column->addStretch();
    buildButtons(column);
}

void WgtPassengerFlowSetting::buildPeriod(QBoxLayout* sides) {
    auto* period = MakeLayout<QVBoxLayout>(nullptr, {}, 8);
    sides->addLayout(period);
    const auto addTime = [period](const char* labelName, const QString& caption, const char* pickerName) {
        AddLabel(period, labelName, caption)->setProperty("formLook", "caption");
        QCalendarTimeEdit* picker = addPicker(period, pickerName);
        period->addSpacing(8);
        return picker;
    };
    m_startTime = addTime("label", tr("开始统计时间"), "editStartTime");
    m_endTime = addTime("label_3", tr("结束统计时间"), "editEndTime");
    period->addStretch();
}

void WgtPassengerFlowSetting::buildRegion(QBoxLayout* sides) {
    auto* region = MakeLayout<QVBoxLayout>(nullptr, {}, 0);
    sides->addLayout(region);
    auto* strip = MakeNamed<QWidget>("wgtOperator", this, {kDrawingSize.width(), kToolStripHeight});
    region->addWidget(strip);
    auto* tools = MakeLayout<QHBoxLayout>(strip, {8, 0, 8, 0}, 12);
    connect(AddIconButton(tools, "pBtnDraw", kToolSize), &QPushButton::clicked, this,
            &WgtPassengerFlowSetting::on_pBtnDraw_clicked);
    connect(AddIconButton(tools, "pBtnDelete", kToolSize), &QPushButton::clicked, this,
            &WgtPassengerFlowSetting::on_pBtnDelete_clicked);
    tools->addStretch();
    // The surface gets a fixed size, on which the drawing's conversion between pixels and
    // per-mille rests; the tool strip above has the same width.
    m_drawRegion = MakeNamed<QDrawRegionWgt>("wgtDrawRegion", this, kDrawingSize);
    region->addWidget(m_drawRegion);
}

void WgtPassengerFlowSetting::buildButtons(QBoxLayout* column) {
    auto* buttons = MakeLayout<QHBoxLayout>(nullptr, {}, 24);
    column->addLayout(buttons);
    buttons->addStretch();
    connect(AddButton(buttons, "pBtnSure", tr("确定"), ButtonLook::Primary, kDialogButtonSize), &QPushButton::clicked,
            this, &WgtPassengerFlowSetting::on_pBtnSure_clicked);
    connect(AddButton(buttons, "pBtnCancel", tr("取消"), ButtonLook::Primary, kDialogButtonSize), &QPushButton::clicked,
            this, &WgtPassengerFlowSetting::on_pBtnCancel_clicked);
    buttons->addStretch();
}

void WgtPassengerFlowSetting::pairChoices() {
    // Either box, once checked, unchecks the other; unchecked, it checks the other.
    connect(m_on, &QCheckBox::stateChanged, this, [this](int state) { m_off->setChecked(state != Qt::Checked); });
    // The two connections do not chase each other endlessly: setChecked() with the state a box
    // already has emits nothing. Checking "on" unchecks "off", whose signal asks "on" to be
    // checked, which it is, and there it ends.
    connect(m_off, &QCheckBox::stateChanged, this, [this](int state) { m_on->setChecked(state != Qt::Checked); });
}

void WgtPassengerFlowSetting::SetCurrentSettings(const zr::DEVICE_CURRENT_SETTING_NEEDED& settings) {
    const std::vector<zr::PERSON_REGION_ITEM>& regions = settings.personRegion.value;
    if (regions.empty()) {
        // Else the last camera's region would be shown, and saved for this one.
        m_drawRegion->SetRegion(0, 0, 0, 0);
    } else {
        const zr::PERSON_REGION_ITEM& region = regions.front();
        m_drawRegion->SetRegion(region.x, region.y, region.width, region.height);
    }

    const std::vector<zr::TURN_OFF_SCHEDULE_ITEM>& schedules = settings.personSchedules.value;
    // Only the first schedule is shown; a camera without one reads as 00:00 to 00:00. The date
    // within the seconds is dropped.
    const auto timeOfDay = [&](ZrInt64 zr::TURN_OFF_SCHEDULE_ITEM::*end) {
        return schedules.empty() ? QTime(0, 0) : QDateTime::fromSecsSinceEpoch(schedules.front().*end).time();
    };
    showTime(m_startTime, timeOfDay(&zr::TURN_OFF_SCHEDULE_ITEM::start));
    showTime(m_endTime, timeOfDay(&zr::TURN_OFF_SCHEDULE_ITEM::end));

    // Only PERSON_STATUS_ON counts as on; a pause by schedule is shown as off, just like one by
    // hand. One box is enough, as pairChoices() turns the other.
    const bool on = settings.personStatus.value == zr::PERSON_STATUS_ON;
    (on ? m_on : m_off)->setChecked(true);

    // The id is noted before the request, since onThumbnail() drops answers for any other camera.
    // Count, flag and timer are cleared with it, else a retry left from the previous camera would
    // use up this one's attempts.
    m_thumbnailDevice = QString::fromStdString(MgrPcSetting::instance()->GetDeviceId());
    m_thumbnailRetries = 0;
    m_retryWhenShown = false;
    m_retryTimer.stop();
    m_drawRegion->SetSnapshot({});
    // Connected before the request goes out, so that its answer cannot be missed.
    followThumbnails();
    requestThumbnail();
}

void WgtPassengerFlowSetting::followThumbnails() {
    MgrDevThumbnail* const thumbnails = ZrDataCore::Instance()->GetMgrDevThumbnail();
    // Called at every filling of the page, so the same manager must not be connected twice:
    // onThumbnail() would then run twice for each answer. While the hub has no manager the pointer
    // stays null and the next filling tries again.
    if (thumbnails == m_thumbnails)
        return;
    m_thumbnails = thumbnails;
    if (thumbnails)
        connect(thumbnails, &MgrDevThumbnail::signalAddThumbnail, this, &WgtPassengerFlowSetting::onThumbnail);
}

void WgtPassengerFlowSetting::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The flag is cleared before the retry. Qt marks a widget visible before it sends the show
    // event, so retryThumbnail() finds the page visible and makes the request.
    if (std::exchange(m_retryWhenShown, false))
        retryThumbnail();
}

void WgtPassengerFlowSetting::requestThumbnail() {
    emit MgrPcSetting::instance()->signalGetThumbnail();
}

void WgtPassengerFlowSetting::onThumbnail(const QString& deviceId, const QPixmap& picture, bool ok) {
    if (deviceId != m_thumbnailDevice)
        return;
    if (ok) {
        // A good picture is taken at any time, even after the page gave up, and cancels a retry
        // that is still due.
        m_retryTimer.stop();
        m_retryWhenShown = false;
        m_drawRegion->SetSnapshot(picture);
        return;
    }
    // One retry is already due; a further failure must neither restart its pause nor count as
    // another attempt.
    if (m_retryTimer.isActive())
        return;
    if (m_thumbnailRetries >= m_retry.attempts) {
        m_drawRegion->ShowSnapshotFailed();
        return;
    }
    // The pause doubles with each retry made: with the default values 1000, 2000 and 4000 ms for
    // counts 0, 1 and 2. The next failure finds the count at 3 and gives up.
    m_retryTimer.start(m_retry.firstDelay * (1 << m_thumbnailRetries));
}

void WgtPassengerFlowSetting::retryThumbnail() {
    // A hidden page asks nothing of the camera.
    if (!isVisible()) {
        // The count stays as it is, because no request was made.
        m_retryWhenShown = true;
        return;
    }
    ++m_thumbnailRetries;
    requestThumbnail();
}

void WgtPassengerFlowSetting::on_pBtnDraw_clicked() {
    m_drawRegion->SetDrawEnabled(true);
}

void WgtPassengerFlowSetting::on_pBtnDelete_clicked() {
    m_drawRegion->SetRegion(0, 0, 0, 0);
}

void WgtPassengerFlowSetting::on_pBtnCancel_clicked() {
    emit signalCloseSetting();
}

void WgtPassengerFlowSetting::on_pBtnSure_clicked() {
    CommonUIProxy* ui = CommonUIProxy::Instance();
    if (ui->ShowMessageBox(ZrMessageBox::Warning, tr("Tips"), tr("Are you sure you want to save the settings?"), this,
                           true) != ZrMessageBox::kConfirmed)
        return;
    // Equal times pass, but a period over midnight, such as 20:00 to 06:00, is refused. Nothing
    // has been sent yet, so a refusal leaves the camera's settings whole.
    if (QTime::fromString(m_endTime->text(), kPickerFormat) < QTime::fromString(m_startTime->text(), kPickerFormat)) {
        ui->ShowErrorTip(tr("Start time can not bigger than end time!"), this);
        return;
    }
    MgrPcSetting* manager = MgrPcSetting::instance();
    // The order matters: the manager gathers the outcome of all three requests and reports it when
    // it has handled the region, so the region must go last.
    emit manager->signalSetPassengerFlowStatus(m_on->isChecked());
    emit manager->signalSetPassengerFlowSchedules(secondsOnFixedDay(m_startTime->text()),
                                                  secondsOnFixedDay(m_endTime->text()));
    const QRect region = m_drawRegion->GetRegion();
    emit manager->signalSetPassengerFlowRegion(region.x(), region.y(), region.width(), region.height());
}
