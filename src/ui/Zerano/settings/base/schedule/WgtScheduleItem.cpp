/*
 * Shows one schedule record as text with a switch and two buttons, and reports what the user does
 * by signals. The switch writes its state into the record itself, while edit and remove only
 * notify; a flag keeps switch changes made by `SetScheduleItem` from being taken for the user's.
 */
#include "WgtScheduleItem.h"

#include "CameraClock.h"
#include "src/ui/Zerano/video/Controls.h"
#include "src/ui/Zerano/widgets/Styling.h"
#include "src/ui/Zerano/widgets/inputs/SwitchButton.h"

#include <QHBoxLayout>

namespace {

constexpr QSize kRowSize{425, 40};
constexpr int kFrameHeight = 32;
constexpr QSize kSwitchSize{30, 20};
constexpr QSize kButtonSize{20, 20};
constexpr int kEveryDay = 0x7F;
constexpr int kDaysPerWeek = 7;

} // namespace

WgtScheduleItem::WgtScheduleItem(QWidget* parent) : QWidget(parent) {
    setObjectName("WgtScheduleItem");
    setFixedSize(kRowSize);
    auto* outer = MakeLayout<QVBoxLayout>(this);
    auto* frame = MakeNamed<QFrame>("fm_Out", this);
    frame->setFixedHeight(kFrameHeight);
    outer->addWidget(frame);
    outer->addStretch();

    auto* row = MakeLayout<QHBoxLayout>(frame, {12, 0, 12, 0}, 12);
    m_desc = AddLabel(row, "lab_Desc");
    row->addStretch();
    m_switch = MakeNamed<SwitchButton>("wgt_ChangeStatus", frame, kSwitchSize);
    m_switch->setBgColor(QColor(0xE5, 0xE5, 0xE5), QColor(0x3C, 0xBD, 0xFF));
    m_switch->setSliderColor(Qt::white, Qt::white);
    row->addWidget(m_switch);
    for (const char* name : {"pBtn_Edit", "pBtn_Remove"}) {
        QPushButton* button = AddIconButton(row, name, kButtonSize);
        button->setCursor(Qt::PointingHandCursor);
        button->setFocusPolicy(Qt::NoFocus);
    }

    connect(findChild<QPushButton*>("pBtn_Remove"), &QPushButton::clicked, this, &WgtScheduleItem::signalRemove);
    connect(findChild<QPushButton*>("pBtn_Edit"), &QPushButton::clicked, this, &WgtScheduleItem::signalEditItem);
    connect(m_switch, &SwitchButton::checkedChanged, this, [this](bool on) {
        if (!m_userSwitch)
            return;
        // The record is updated before the signal, so a receiver that reads `GetScheduleItem`
        // finds the new status.
        m_item->status = on ? 1 : 0;
        emit signalStatusChange();
    });
}

// Assigns into the existing record instead of replacing the pointer, so whoever already shares it
// sees the new values too.
void WgtScheduleItem::SetScheduleItem(const zr::TURN_OFF_SCHEDULE_ITEM& item) {
    *m_item = item;
    m_desc->setText(Describe(*m_item));
    m_userSwitch = false;
    m_switch->setChecked(m_item->status != 0);
    m_userSwitch = true;
}

QString WgtScheduleItem::Describe(const zr::TURN_OFF_SCHEDULE_ITEM& item) {
    QString days;
    if (item.repeat == kEveryDay) {
        days = tr("EveryDay");
    } else {
        const QString names[kDaysPerWeek] = {tr("Sun"), tr("Mon"), tr("Tue"), tr("Wed"),
                                             tr("Thu"), tr("Fri"), tr("Sat")};
        QStringList chosen;
        // Bit 0 is Sunday, so a mask of 34 (2 + 32) gives Mon and Fri; a mask of 0 leaves the list
        // empty.
        for (int day = 0; day < kDaysPerWeek; ++day)
            if (item.repeat & (1 << day))
                chosen << names[day];
        days = chosen.join(tr(","));
    }
    const QString format = "HH:mm";
    // Only times of day are shown, so an all-day record appears as two times a minute apart, such
    // as 10:16-10:15.
    return zr::cameraTime(item.start).toString(format) + "-" + zr::cameraTime(item.end).toString(format) + " " + days;
}
