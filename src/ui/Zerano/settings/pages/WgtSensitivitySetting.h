#pragma once

#include "src/ui/Zerano/devices/ZrTypes.h"

#include <QWidget>

class QSlider;
namespace zr {
struct DEVICE_CURRENT_SETTING_NEEDED;
}

/// The page of the camera settings window that sets how readily the camera reacts to sound and to motion, on two
/// five-step sliders. A move saves at once; a value that comes from the camera is never sent back. GUI thread only.
class WgtSensitivitySetting : public QWidget {
    Q_OBJECT

public:
    explicit WgtSensitivitySetting(QWidget* parent);

    /// Moves the sliders of the settings the camera has, and enables only those.
    void SetCurrentSettings(const zr::DEVICE_CURRENT_SETTING_NEEDED& settings);

    /// What the camera is told for each slider position.
    static constexpr ZrUInt32 kSoundSteps[] = {80, 85, 90, 95, 100};
    static constexpr ZrUInt32 kMotionSteps[] = {30, 50, 80, 90, 100};

private:
    void slotSoundChange(int position);
    void slotMotionChange(int position);

    QSlider* m_sound;
    QSlider* m_motion;
    bool m_soundArmed = true;
    bool m_motionArmed = true;
};
