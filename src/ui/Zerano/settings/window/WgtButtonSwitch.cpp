/*
 * Builds a fixed-size row of checkable buttons in an exclusive group, so that choosing one
 * releases the other. The group's button ids carry the choice: a toggle, by the user or by code,
 * becomes signalSwitchButton() with the id of the tab now checked.
 */
#include "WgtButtonSwitch.h"

#include "src/ui/Zerano/widgets/Styling.h"

#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>

namespace {

constexpr QSize kRowSize{678, 34};
constexpr int kTabHeight = 32;

} // namespace

WgtButtonSwitch::WgtButtonSwitch(QWidget* parent) : QWidget(parent), m_group(new QButtonGroup(this)) {
    setObjectName("WgtButtonSwitch");
    setFixedSize(kRowSize);
    auto* frame = MakeNamed<QFrame>("fm_Main", this);
    frame->setFixedHeight(kRowSize.height());
    auto* row = MakeLayout<QHBoxLayout>(this);
    row->addWidget(frame, 0, Qt::AlignCenter);
    auto* tabs = MakeLayout<QHBoxLayout>(frame, {1, 1, 1, 1});

    const std::pair<const char*, QString> kTabs[] = {
        {"pBtn_BasicSetting", tr("Basic Setting")},
        {"pBtn_SensitivitySetting", tr("Sensitivity settings")},
        {"pBtn_StorageSetting", tr("Storage Setting")},
        {"pBtn_PassengerFlow", tr("Passenger flow statistics")},
    };
    for (const auto& [name, text] : kTabs) {
        auto* tab = MakeNamed<QPushButton>(name, frame);
        tab->setText(text);
        tab->setFixedHeight(kTabHeight);
        tab->setCheckable(true);
        tab->setCursor(Qt::PointingHandCursor);
        tab->setFocusPolicy(Qt::NoFocus);
        tabs->addWidget(tab);
        // The id is the number of buttons added so far, giving 0 to 3. The order of kTabs must
        // therefore match the Tab enum.
        m_group->addButton(tab, m_group->buttons().size());
    }
    m_group->setExclusive(true);
    m_group->button(kBasic)->setChecked(true);

    // A switch toggles two buttons, the one released and the one chosen. Without the test,
    // listeners would also hear the id of the tab being left.
    connect(m_group, &QButtonGroup::idToggled, this, [this](int tab, bool checked) {
        if (checked)
            emit signalSwitchButton(tab);
    });
}

void WgtButtonSwitch::SetButtonsVisible(bool sensitivity, bool storage, bool passengerFlow) {
    m_group->button(kSensitivity)->setVisible(sensitivity);
    m_group->button(kStorage)->setVisible(storage);
    m_group->button(kPassengerFlow)->setVisible(passengerFlow);
}

void WgtButtonSwitch::SelectBasicSetting() {
    // Checking a checked button toggles nothing, so a repeated call stays silent.
    m_group->button(kBasic)->setChecked(true);
}
