/*
 * Edits one turn-off record through two time editors, an all-day box and seven day boxes.
 * `SetScheduleItem` turns the record into widget states and must run before a save, because the
 * record pointer is empty until then; `slotSave` goes the other way. Both use a day box's position
 * in `m_days` as its bit number in the repeat mask, and both pass times through the camera clock.
 * The shared record is written only after the day check has passed, so leaving with Cancel keeps
 * it as it was.
 */
#include "WgtAddTurnoffSchedule.h"

#include "CameraClock.h"
#include "src/ui/Zerano/settings/Forms.h"
#include "src/ui/Zerano/settings/base/DialogTitle.h"
#include "src/ui/Zerano/widgets/dialogs/CommonUIProxy.h"
#include "src/ui/Zerano/widgets/inputs/ZrTimeEditor.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QVariant>

namespace {

constexpr QSize kDialogSize{677, 416};
constexpr int kTitleHeight = 49;
constexpr QSize kTimeEditorSize{216, 40};
constexpr int kCaptionWidth = 100;
/// Start a minute after end: off all day.
constexpr qint64 kAllDayGapSeconds = 60;
constexpr int kTurnOffRepeatType = 2;
constexpr int kDaysPerRow = 4;

} // namespace

WgtAddTurnoffSchedule::WgtAddTurnoffSchedule(QWidget* parent)
    : QFrame(parent), m_title(MakeNamed<QFrame>("fm_Title", this)) {
    setObjectName("WgtAddTurnoffSchedule");
    setFixedSize(kDialogSize);

    QPushButton* close = LayOutDialogTitle(m_title, kTitleHeight, tr("Add Turnoff Schedule"), {22, 22});

    auto* column = MakeLayout<QVBoxLayout>(this);
    column->addWidget(m_title);
    auto* grid = MakeLayout<QGridLayout>(nullptr, {60, 30, 60, 0}, 16);
    column->addLayout(grid);
    buildTimes(grid);
    buildDays(grid);
    column->addStretch();
    buildBottom(column);

    connect(m_allDay, &QCheckBox::toggled, this, &WgtAddTurnoffSchedule::slotAllDayClose);
    connect(close, &QPushButton::clicked, this, &WgtAddTurnoffSchedule::signalClose);
}

void WgtAddTurnoffSchedule::buildTimes(QGridLayout* grid) {
    const auto addCaption = [grid](const char* name, const QString& text, int row) {
        auto* label = MakeNamed<QLabel>(name, nullptr, {kCaptionWidth, kTimeEditorSize.height()});
        label->setText(text);
        label->setProperty("formLook", "caption");
        grid->addWidget(label, row, 0);
    };
    const auto addEditor = [this, grid](const char* name, int row) {
        auto* editor = MakeNamed<ZrTimeEditor>(name, this, kTimeEditorSize);
        editor->SetEditMode(ZrTimeEditor::HoursAndMinutes);
        grid->addWidget(editor, row, 1);
        return editor;
    };
    addCaption("label", tr("Close Time"), 0);
    m_closeTime = addEditor("lEdt_CloseTime", 0);
    addCaption("label_2", tr("Open Time"), 1);
    m_openTime = addEditor("lEdt_OpenTime", 1);
    m_allDay = MakeNamed<QCheckBox>("cbBox_AllDay", this);
    m_allDay->setText(tr("All day Close"));
    grid->addWidget(m_allDay, 1, 2);
    grid->setColumnStretch(3, 1);
}

void WgtAddTurnoffSchedule::buildDays(QGridLayout* grid) {
    auto* caption = MakeNamed<QLabel>("label_3", nullptr, {kCaptionWidth, 24});
    caption->setText(tr("Repeate"));
    caption->setProperty("formLook", "caption");
    grid->addWidget(caption, 2, 0, Qt::AlignTop);

    const std::pair<const char*, QString> days[] = {
        {"cbBox_Sun", tr("Sun.")}, {"cbBox_Mon", tr("Mon.")}, {"cbBox_Tue", tr("Tue.")}, {"cbBox_Wed", tr("Wed.")},
        {"cbBox_Thu", tr("Thu.")}, {"cbBox_Fri", tr("Fri.")}, {"cbBox_Sat", tr("Sat.")},
    };
    auto* boxes = MakeLayout<QGridLayout>(nullptr, {}, 12);
    for (const auto& [name, text] : days) {
        auto* box = MakeNamed<QCheckBox>(name, this);
        box->setText(text);
        // The size before the push is the new box's index: Sunday to Wednesday get 0 to 3 in the
        // first row, Thursday gets 4 and so row 4 / 4 = 1, column 4 % 4 = 0. The index is also the
        // day's bit in the mask, so the table must stay in this order.
        const int index = static_cast<int>(m_days.size());
        boxes->addWidget(box, index / kDaysPerRow, index % kDaysPerRow);
        m_days.push_back(box);
    }
    grid->addLayout(boxes, 2, 1, 1, 3);
}

void WgtAddTurnoffSchedule::buildBottom(QVBoxLayout* column) {
    auto* bottom = MakeNamed<QFrame>("fm_Bottom", this);
    bottom->setFixedHeight(64);
    column->addWidget(bottom);
    auto* row = MakeLayout<QHBoxLayout>(bottom, {24, 0, 24, 0}, 12);
    row->addStretch();
    connect(AddButton(row, "pBtn_Save", tr("Save"), ButtonLook::Primary, kDialogButtonSize), &QPushButton::clicked,
            this, &WgtAddTurnoffSchedule::slotSave);
    connect(AddButton(row, "pBtn_Cancel", tr("Cancel"), ButtonLook::Plain, kDialogButtonSize), &QPushButton::clicked,
            this, &WgtAddTurnoffSchedule::signalClose);
    row->addStretch();
}

void WgtAddTurnoffSchedule::SetScheduleItem(ZrBoolean isAdd, std::shared_ptr<zr::TURN_OFF_SCHEDULE_ITEM> item,
                                            WgtScheduleItem* editedRow) {
    m_isAdd = isAdd;
    m_item = std::move(item);
    m_editedRow = editedRow;
    // Must come before the `SetTime` calls: a change of this box runs `slotAllDayClose`, which
    // puts the current time into both editors, and the record's own times then overwrite it. An
    // end of 36000 with a start of 36060 checks the box.
    m_allDay->setChecked(m_item->start - m_item->end == kAllDayGapSeconds);
    m_closeTime->SetTime(zr::cameraTime(m_item->start).time());
    m_openTime->SetTime(zr::cameraTime(m_item->end).time());
    for (std::size_t day = 0; day < m_days.size(); ++day)
        m_days[day]->setChecked((m_item->repeat & (1 << day)) != 0);
}

void WgtAddTurnoffSchedule::slotAllDayClose(bool checked) {
    m_closeTime->setEnabled(!checked);
    m_openTime->setEnabled(!checked);
    // One reading of the clock serves both editors. At 10:15 checking the box gives close 10:16
    // and open 10:15, unchecking it 10:15 in both; `QTime` wraps at midnight, so 23:59 gives a
    // close time of 00:00.
    const QTime now = zr::cameraNow().time();
    m_closeTime->SetTime(checked ? now.addSecs(kAllDayGapSeconds) : now);
    m_openTime->SetTime(now);
}

void WgtAddTurnoffSchedule::slotSave() {
    // Monday and Friday set bits 1 and 5, so the mask becomes 2 + 32 = 34.
    int repeat = 0;
    for (std::size_t day = 0; day < m_days.size(); ++day)
        if (m_days[day]->isChecked())
            repeat |= 1 << day;
    if (repeat == 0) {
        CommonUIProxy::Instance()->ShowErrorTip(tr("Please choose at least one day"), this);
        return;
    }
    const QDate today = QDate::currentDate();
    m_item->repeat = repeat;
    // The end is set first because an all-day start is derived from it. Otherwise both times get
    // today's date whatever their order, so 22:00 to 06:00 is stored with its end 16 hours before
    // its start.
    m_item->end = zr::cameraSeconds(today, m_openTime->GetTime());
    // Taken from the editors, an all-day schedule made just before midnight would end up with its start before its
    // end, and so no longer be all day.
    m_item->start =
        m_allDay->isChecked() ? m_item->end + kAllDayGapSeconds : zr::cameraSeconds(today, m_closeTime->GetTime());
    m_item->repeatType = kTurnOffRepeatType;
    m_item->status = 1;
    m_item->activeStart = 0;
    m_item->activeEnd = 0;
    // The save goes out before the close, so a directly connected receiver has handled the record
    // before the dialog is told to close.
    emit signalSave(m_isAdd, m_item);
    emit signalClose();
}
