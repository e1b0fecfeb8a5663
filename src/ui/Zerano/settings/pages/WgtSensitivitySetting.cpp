#include "WgtSensitivitySetting.h"

#include "src/net/settings/DeviceSettings.h"
#include "src/ui/Zerano/settings/manager/MgrPcSetting.h"
#include "src/ui/Zerano/video/Controls.h"
#include "src/ui/Zerano/widgets/Styling.h"
#include "src/ui/Zerano/widgets/inputs/SensitivitySlider.h"

#include <QGridLayout>
#include <QLabel>
#include <QVariant>

#include <algorithm>
#include <iterator>

namespace {

constexpr QSize kPageSize{728, 520};
constexpr int kSliderWidth = 380;
constexpr int kHighestStep = 4;

QLabel* addScaleLabel(QGridLayout* grid, int row, const char* name, const QString& text, Qt::Alignment alignment) {
    auto* label = MakeNamed<QLabel>(name, nullptr);
    label->setText(text);
    label->setProperty("scale", true);
    label->setAlignment(alignment | Qt::AlignVCenter);
    grid->addWidget(label, row, 1, alignment);
    return label;
}

/// Above a slider: where it is low, where the camera's default lies and where it is high.
void addScale(QGridLayout* grid, int row, const std::array<const char*, 3>& names) {
    addScaleLabel(grid, row, names[0], WgtSensitivitySetting::tr("Low"), Qt::AlignLeft);
    addScaleLabel(grid, row, names[1], WgtSensitivitySetting::tr("Default"), Qt::AlignHCenter);
    addScaleLabel(grid, row, names[2], WgtSensitivitySetting::tr("High"), Qt::AlignRight);
}

QSlider* addSlider(QGridLayout* grid, int row, const char* captionName, const QString& caption, const char* name) {
    auto* label = MakeNamed<QLabel>(captionName, nullptr);
    label->setText(caption);
    grid->addWidget(label, row, 0);
    auto* slider = MakeNamed<SensitivitySlider>(name, nullptr);
    slider->setFixedWidth(kSliderWidth);
    slider->setRange(0, kHighestStep);
    slider->setPageStep(1);
    grid->addWidget(slider, row, 1);
    return slider;
}

/// The position of that value, or one past the end, which the slider takes as its highest.
template <size_t N>
int positionOf(const ZrUInt32 (&steps)[N], int32_t value) {
    return int(std::ranges::find(steps, ZrUInt32(value)) - std::begin(steps));
}

void load(QSlider* slider, bool& armed, bool supported, int position) {
    slider->setEnabled(supported);
    if (!supported)
        return;
    armed = false;
    slider->setValue(position);
    armed = true;
}

} // namespace

WgtSensitivitySetting::WgtSensitivitySetting(QWidget* parent) : QWidget(parent) {
    setObjectName("WgtSensitivitySetting");
    setFixedSize(kPageSize);
    auto* grid = MakeLayout<QGridLayout>(this, {44, 58, 0, 0});
    grid->setHorizontalSpacing(53);
    grid->setVerticalSpacing(10);
    addScale(grid, 0, {"label_3", "label_4", "label_5"});
    m_sound = addSlider(grid, 1, "label", tr("Sound Sensitivity"), "sld_Sound");
    grid->setRowMinimumHeight(2, 20);
    addScale(grid, 3, {"label_6", "label_7", "label_8"});
    m_motion = addSlider(grid, 4, "label_2", tr("Motion Sensitivity"), "sld_Motion");
    grid->setRowStretch(5, 1);
    grid->setColumnStretch(2, 1);

    connect(m_sound, &QSlider::valueChanged, this, &WgtSensitivitySetting::slotSoundChange);
    connect(m_motion, &QSlider::valueChanged, this, &WgtSensitivitySetting::slotMotionChange);
}

void WgtSensitivitySetting::SetCurrentSettings(const zr::DEVICE_CURRENT_SETTING_NEEDED& settings) {
    load(m_sound, m_soundArmed, settings.soundSensitivity.support,
         positionOf(kSoundSteps, settings.soundSensitivity.value));
    load(m_motion, m_motionArmed, settings.motionSensitivity.support,
         positionOf(kMotionSteps, settings.motionSensitivity.value));
}

void WgtSensitivitySetting::slotSoundChange(int position) {
    if (m_soundArmed && position >= 0 && position <= kHighestStep)
        emit MgrPcSetting::instance()->signalModifySoundSensitivity(kSoundSteps[position]);
}

void WgtSensitivitySetting::slotMotionChange(int position) {
    if (m_motionArmed && position >= 0 && position <= kHighestStep)
        emit MgrPcSetting::instance()->signalModifyMotionSensitivity(kMotionSteps[position]);
}
