/*
 * Offers small choice panels for timeline, quality, speed and poll interval, and a row of
 * split-screen buttons. OptionPanel makes one button per value and uses the value as the button's
 * id, so checking and announcing work on plain enum numbers. Panels with a current setting in the
 * core check it while being built. The split-screen row stays tied to the core in both directions.
 */
#include "Selectors.h"

#include "src/ui/Zerano/core/ZrCore.h"
#include "src/ui/Zerano/video/Controls.h"
#include "src/ui/Zerano/widgets/GlobalObj.h"
#include "src/ui/Zerano/widgets/Styling.h"

#include <QBoxLayout>

namespace {

constexpr int kMinimumWidth = 94;
constexpr int kTwoOptionsHeight = 104;
constexpr int kFourOptionsHeight = 132;
constexpr int kFiveOptionsHeight = 164;

} // namespace

OptionPanel::OptionPanel(QWidget* parent, int firstValue, int lastValue, QString (*textOf)(int), int height)
    : QFrame(parent) {
    auto* column = MakeLayout<QVBoxLayout>(this, {0, 16, 0, 16});
    // Each whole number from first to last gets a button, so the enum's values have to run without
    // gaps and textOf has to know them all.
    for (int value = firstValue; value <= lastValue; ++value) {
        QPushButton* option = AddIconButton(column, qPrintable(QString("pBtn_Option%1").arg(value)), {});
        option->setText(textOf(value));
        option->setCheckable(true);
        option->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        m_options.addButton(option, value);
    }
    // Measured after the options are in: a hint of 80 gives a width of 94, a hint of 120 keeps
    // 120.
    setFixedSize(std::max(kMinimumWidth, sizeHint().width()), height);
}

void OptionPanel::SetChecked(int value) {
    // Keeps the group silent, so a choice set by code is not announced as the user's. A value
    // without a button is ignored.
    const QSignalBlocker silence(m_options);
    if (QAbstractButton* option = m_options.button(value))
        option->setChecked(true);
}

WgtSelectTimeLine::WgtSelectTimeLine(QWidget* parent)
    : OptionPanel(parent, VIEW_TIMELINE_SERVER, VIEW_TIMELINE_SDCARD, GlobalObj::GetTimeLineText, kTwoOptionsHeight) {
    SetChecked(ZrCore::Instance()->GetCurrentVideoSetting().timelineType);
    announceWith(&WgtSelectTimeLine::signalTimeLine);
}

WgtSelectVideoQuality::WgtSelectVideoQuality(QWidget* parent)
    : OptionPanel(parent, VIDEO_QUALITY_SD, VIDEO_QUALITY_HD, GlobalObj::GetVideoQualityText, kTwoOptionsHeight) {
    SetChecked(ZrCore::Instance()->GetCurrentVideoSetting().videoQuality);
    announceWith(&WgtSelectVideoQuality::signalSwitchVideoQuality);
}

WgtSelectVideoSpeed::WgtSelectVideoSpeed(QWidget* parent)
    : OptionPanel(parent, VIDEO_SPEED_QUARTER, VIDEO_SPEED_QUADRUPLE, GlobalObj::GetSpeedText, kFiveOptionsHeight) {
    SetChecked(ZrCore::Instance()->GetCurrentVideoSetting().videoSpeed);
    // A press arrives before the button becomes checked, so checkedId() still holds the old speed
    // and shows whether the choice is new. The new one is checked here because the panel closes on
    // the press. Pressing the current speed just closes it.
    connect(&m_options, &QButtonGroup::idPressed, this, [this](int speed) {
        if (speed != m_options.checkedId()) {
            SetChecked(speed);
            emit signalSwitchVideoSpeed(VIDEO_SPEED(speed));
        }
        parentWidget()->close();
    });
}

void WgtSelectVideoSpeed::SetMaxSpeedVisible(bool visible) {
    m_options.button(VIDEO_SPEED_QUADRUPLE)->setVisible(visible);
    // The height drops from 164 to 132 with the option hidden, so no gap is left.
    setFixedHeight(visible ? kFiveOptionsHeight : kFourOptionsHeight);
}

FmSelectPollInterval::FmSelectPollInterval(QWidget* parent)
    : OptionPanel(parent, POLL_TIME_30S, POLL_TIME_180S, GlobalObj::GetPollIntervalText, kFiveOptionsHeight) {
    announceWith(&FmSelectPollInterval::signalSwitchPollInterval);
}

WgtSplitScreenMode::WgtSplitScreenMode(QWidget* parent) : QWidget(parent) {
    setObjectName("wgt_SplitScreenMode");
    setFixedSize(308, 70);
    auto* row = MakeLayout<QHBoxLayout>(this, {}, 16);
    row->addStretch();
    for (int mode = SPLIT_SCREEN_ONE; mode <= SPLIT_SCREEN_SIXTEEN; ++mode) {
        QPushButton* button = AddIconButton(row, qPrintable(QString("pBtn_Split%1").arg(mode)), {38, 26});
        button->setCheckable(true);
        button->setStyleSheet(GlobalObj::GetSplitScreenStyle(mode));
        m_modes.addButton(button, mode);
    }

    ZrCore* core = ZrCore::Instance();
    const auto check = [this](int mode) { m_modes.button(mode)->setChecked(true); };
    // Done before the connection below, so showing the initial mode does not reach the core.
    check(core->GetCurrentSplitScreenMode());
    // A change toggles two buttons, the old one off and the new one on; only the latter counts.
    // The comparison keeps a mode that the core already has from being set again when the core's
    // own signal checked the button.
    connect(&m_modes, &QButtonGroup::idToggled, core, [core](int mode, bool checked) {
        if (checked && mode != core->GetCurrentSplitScreenMode())
            core->SetCurrentSplitScreenMode(mode);
    });
    connect(core, &ZrCore::signalSplitScreenModeChange, this, check);
    // The group is not silenced here, so if another mode was active, the handler above also sets
    // the core back to one tile.
    connect(core, &ZrCore::signalLogout, this, [check] { check(SPLIT_SCREEN_ONE); });
}
