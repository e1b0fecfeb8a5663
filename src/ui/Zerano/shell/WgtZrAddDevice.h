#pragma once

#include <QFrame>

class QPushButton;
class WgtLanAddDevice;
class WgtPageFramePlus;

/// The window in which new cameras join the account: found on the local network, or through the service's pages for
/// wired and wireless cameras. Its corner button shows and changes the city whose time zone new cameras get.
/// Made once by the main window; closing only hides it. GUI thread only.
class WgtZrAddDevice : public QFrame {
    Q_OBJECT

public:
    explicit WgtZrAddDevice(QWidget* parent);

    /// Loads both pages anew and makes the current organisation the LAN cameras' target.
    void LoadAddDevicePage();
    void slotShowSetTimezone();

signals:
    void signalShowShade(bool show);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* buildTitleRow();
    void placeCornerButtons();
    void updateTimezoneButton();
    void closeByButton();

    WgtLanAddDevice* m_lan;
    WgtPageFramePlus* m_wired;
    WgtPageFramePlus* m_wireless;
    QPushButton* m_timezone;
    QPushButton* m_select;
};
