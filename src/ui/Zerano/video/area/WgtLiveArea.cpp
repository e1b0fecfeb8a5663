/*
 * Keeps the name label in step with the current camera: a change of tile or of its details reads
 * the name again, a rename brings the new text along, and a play status of none clears it.
 */
#include "WgtLiveArea.h"

#include "src/ui/Zerano/core/ZrCore.h"
#include "src/ui/Zerano/video/Controls.h"
#include "src/ui/Zerano/video/controls/Selectors.h"
#include "src/ui/Zerano/widgets/Styling.h"

#include <QBoxLayout>

WgtLiveArea::WgtLiveArea(QWidget* parent) : QWidget(parent) {
    setObjectName("WgtLiveArea");
    auto* row = MakeLayout<QHBoxLayout>(this, {16, 0, 16, 0});
    QLabel* name = AddLabel(row, "lab_DeviceName");
    // The label's text has no say in the width, so a long name cannot push the grid sizes aside or
    // widen the window.
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(new WgtSplitScreenMode(this));

    ZrCore* core = ZrCore::Instance();
    const auto showCurrentName = [=] { name->setText(core->GetCurrentVideoManager()->GetDeviceName()); };
    connect(core, &ZrCore::signalCurrentVideoChange, this, showCurrentName);
    connect(core, &ZrCore::signalVideoInfoChange, this, showCurrentName);
    connect(core, &ZrCore::signalDeviceNameChange, name, &QLabel::setText);
    connect(core, &ZrCore::signalPlayStatusChange, this, [name](PLAY_STATUS_E status) {
        if (status == PLAY_STATUS_NONE)
            name->clear();
    });
}
