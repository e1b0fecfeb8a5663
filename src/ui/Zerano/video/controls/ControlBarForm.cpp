/*
 * Creates the widgets of the control bar and lays them out in one row: a left side, the two mode
 * buttons, and a right side. It sets only looks and starting states and connects no signals; the
 * public pointers are there for the bar's owner to do that. The constructor sets every pointer
 * before it returns.
 */
#include "ControlBarForm.h"

#include "src/ui/Zerano/video/Controls.h"
#include "src/ui/Zerano/widgets/Styling.h"
#include "src/ui/Zerano/widgets/inputs/SwitchButton.h"

#include <QBoxLayout>
#include <QSlider>
#include <QStackedWidget>

namespace {

constexpr QSize kIconButton{36, 36};
constexpr QSize kChoiceButton{50, 24};
constexpr QSize kModeButton{58, 36};

/// Both sides are equally wide, which keeps the mode switch in the middle.
QBoxLayout* addSide(QBoxLayout* row, const char* name, QMargins margins, int spacing) {
    auto* side = MakeNamed<QWidget>(name, nullptr);
    // With the width hint ignored, the equal stretch alone divides the space. Otherwise the left
    // side, which has more buttons, would claim more room and push the mode switch off centre.
    side->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(side, 1);
    return MakeLayout<QHBoxLayout>(side, margins, spacing);
}

} // namespace

ControlBarForm::ControlBarForm(QWidget* bar) {
    auto* row = MakeLayout<QHBoxLayout>(bar);
    buildLeft(addSide(row, "wgt_Left", {24, 0, 0, 0}, 22));
    pBtn_Live = AddTextButton(row, "pBtn_Live", kModeButton, tr("Live"));
    pBtn_Playback = AddTextButton(row, "pBtn_Playback", kModeButton, tr("Back"));
    buildRight(addSide(row, "wgt_Right", {0, 0, 24, 0}, 10));

    // Has to follow both build calls, since it uses pointers that they set.
    for (QPushButton* button : {pBtn_Pause, pBtn_Record, pBtn_Talk, pBtn_Live, pBtn_Playback, pBtn_Vol})
        button->setCheckable(true);
    // The bar starts in live mode.
    pBtn_Live->setChecked(true);
}

void ControlBarForm::buildPlayButtons(QBoxLayout* row) {
    sWgt_Play = MakeNamed<QStackedWidget>("sWgt_Play", nullptr, {52, 52});
    row->addWidget(sWgt_Play);
    pBtn_StopAll = MakeNamed<QPushButton>("pBtn_StopAll", nullptr);
    pBtn_StopAll->setToolTip(tr("Clear"));
    // Starts disabled, and nothing here enables it.
    pBtn_StopAll->setEnabled(false);
    pBtn_Pause = MakeNamed<QPushButton>("pBtn_Pause", nullptr);
    // The order of these two calls gives the page numbers, 0 and 1, and the page is chosen by
    // VIDEO_MODE. Swapping them would show the wrong button in each mode.
    sWgt_Play->addWidget(pBtn_StopAll);
    sWgt_Play->addWidget(pBtn_Pause);
}

void ControlBarForm::buildLeft(QBoxLayout* row) {
    buildPlayButtons(row);
    pBtn_Switch = MakeNamed<SwitchButton>("pBtn_Switch", nullptr, {66, 32});
    pBtn_Switch->setBgColor("#B9B9B9", "#31CEC8");
    pBtn_Switch->setSliderColor(Qt::white, Qt::white);
    row->addWidget(pBtn_Switch);
    pBtn_PollingInternal = AddTextButton(row, "pBtn_PollingInternal", kChoiceButton);
    pBtn_StopPolling = AddIconButton(row, "pBtn_StopPolling", kIconButton, tr("Stop"));
    pBtn_ScreenShot = AddIconButton(row, "pBtn_ScreenShot", kIconButton, tr("Screenshot"));
    pBtn_Record = AddIconButton(row, "pBtn_Record", kIconButton, tr("Video"));
    pBtn_Ptz = AddIconButton(row, "pBtn_Ptz", kIconButton);
    pBtn_Talk = AddIconButton(row, "pBtn_Talk", kIconButton, tr("Talk"));
    pBtn_Download = AddIconButton(row, "pBtn_Download", kIconButton, tr("Download Video"));
    pBtn_Message = AddIconButton(row, "pBtn_Message", kIconButton, tr("Warning Incident"));
    pBtn_Speed = AddTextButton(row, "pBtn_Speed", kChoiceButton);
    // Takes up the spare width, so the controls stay at the left edge when some of them are
    // hidden.
    row->addStretch();
}

void ControlBarForm::buildRight(QBoxLayout* row) {
    // Placed first, so the spare width lies before the controls and they stay at the right edge.
    row->addStretch();
    pBtn_SwitchTimeLine = AddTextButton(row, "pBtn_SwitchTimeLine", kChoiceButton);
    // Takes no room in the row until it is shown.
    pBtn_SwitchTimeLine->hide();
    pBtn_Vol = AddIconButton(row, "pBtn_Vol", {22, 22});
    pBtn_Vol->setCursor(Qt::PointingHandCursor);
    sld_Vol = MakeNamed<QSlider>("sld_Vol", nullptr, {120, 22});
    sld_Vol->setOrientation(Qt::Horizontal);
    row->addWidget(sld_Vol);
    pBtn_Quality = AddTextButton(row, "pBtn_Quality", kChoiceButton);
    pBtn_Zoom = AddIconButton(row, "pBtn_Zoom", {24, 24}, tr("FullScreen"));
}
