#pragma once

#include <QWidget>

class QButtonGroup;
class QPushButton;

/// The row of tabs over the camera settings window. A tab's id is the index of its page in the window's stack.
/// GUI thread only.
class WgtButtonSwitch : public QWidget {
    Q_OBJECT

public:
    enum Tab { kBasic = 0, kSensitivity = 1, kStorage = 2, kPassengerFlow = 3 };

    /// Starts on the basic tab.
    explicit WgtButtonSwitch(QWidget* parent);

    /// The basic tab always shows.
    void SetButtonsVisible(bool sensitivity, bool storage, bool passengerFlow);
    /// Emits signalSwitchButton(kBasic) unless that tab was already chosen.
    void SelectBasicSetting();

signals:
    /// A tab was chosen; choosing the current one again says nothing.
    void signalSwitchButton(int tab);

private:
    QButtonGroup* m_group;
};
