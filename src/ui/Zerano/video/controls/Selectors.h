#pragma once

#include "src/ui/Zerano/devices/PlayTypes.h"

#include <QButtonGroup>
#include <QFrame>

/// A short list of exclusive options, as the content of a WgtPopup, which it closes once a choice is made.
class OptionPanel : public QFrame {
    Q_OBJECT

public:
    /// Follows a change made elsewhere, without announcing it.
    void SetChecked(int value);

protected:
    OptionPanel(QWidget* parent, int firstValue, int lastValue, QString (*textOf)(int), int height);

    /// Calls `announce` with the value whenever the user checks another option.
    template <typename Panel, typename Value>
    void announceWith(void (Panel::*announce)(Value)) {
        connect(&m_options, &QButtonGroup::idToggled, this, [this, announce](int value, bool checked) {
            if (checked) {
                emit(static_cast<Panel*>(this)->*announce)(Value(value));
                parentWidget()->close();
            }
        });
    }

    QButtonGroup m_options;
};

class WgtSelectTimeLine : public OptionPanel {
    Q_OBJECT

public:
    explicit WgtSelectTimeLine(QWidget* parent);

signals:
    void signalTimeLine(VIEW_TIMELINE_TYPE_E type);
};

class WgtSelectVideoQuality : public OptionPanel {
    Q_OBJECT

public:
    explicit WgtSelectVideoQuality(QWidget* parent);

signals:
    void signalSwitchVideoQuality(VIDEO_QUALITY quality);
};

/// Unlike the others it acts on the press, and also closes for the option that is checked already.
class WgtSelectVideoSpeed : public OptionPanel {
    Q_OBJECT

public:
    explicit WgtSelectVideoSpeed(QWidget* parent);

    void SetMaxSpeedVisible(bool visible);

signals:
    void signalSwitchVideoSpeed(VIDEO_SPEED speed);
};

class FmSelectPollInterval : public OptionPanel {
    Q_OBJECT

public:
    explicit FmSelectPollInterval(QWidget* parent);

signals:
    void signalSwitchPollInterval(POLL_TIME_E interval);
};

/// The four grid sizes, in the bar under the tiles. It tells the core directly.
class WgtSplitScreenMode : public QWidget {
    Q_OBJECT

public:
    explicit WgtSplitScreenMode(QWidget* parent);

private:
    QButtonGroup m_modes;
};
