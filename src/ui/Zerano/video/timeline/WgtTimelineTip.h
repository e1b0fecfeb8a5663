#pragma once

#include "src/ui/Zerano/devices/ZrTypes.h"

#include <QFrame>

class QLabel;

/// The label that floats above the timeline during a drag: the time under the centre line and the kind of event there.
class WgtTimelineTip : public QFrame {
    Q_OBJECT

public:
    explicit WgtTimelineTip(QWidget* parent);

    void SetTime(ZrInt64 timeMs, int offsetSeconds);
    /// A type without an icon, such as 0, shows none.
    void SetEventType(int type);

private:
    QLabel* m_type;
    QLabel* m_time;
};
