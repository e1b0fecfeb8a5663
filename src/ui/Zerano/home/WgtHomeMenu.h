#pragma once

#include <QPointer>
#include <QWidget>

#include <string>

class QButtonGroup;
class QPushButton;
class QStackedWidget;

/// The main window's navigation: a strip of entries, which the window places itself, and this panel, which shows the
/// page of the chosen entry. It refuses entries while nobody is signed in, and asks before it ends a tour.
class WgtHomeMenu : public QWidget {
    Q_OBJECT

public:
    /// The first five have a page of their own; the others keep the organisation tree.
    enum Entry { Organization, PollingPlans, Follows, History, LanPlay, Messages, Personnel, Attendance, Map };

    explicit WgtHomeMenu(QWidget* parent);

    QWidget* GetLeftMenuWidget() const { return m_strip; }
    /// The pop-up window that the settings button places and shows.
    void SetSettingMenu(QWidget* menu);
    /// Chooses the organisation entry, as a click on it does.
    void CheckFirstMenu();

signals:
    void signalChangeMenu(int entry);
    void signalShowLogin();
    /// Another store or device was chosen beside the map. The text is always empty.
    void signalReflashMapView(const QString& param);
    void signalShowOrgManagerWnd();
    void signalShowAddDeviceWnd();
    void signalShowAddDevicePool();
    void signalShowEditDevicePool(const std::string& planId);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildStrip();
    void buildPanel();
    void addPages();

    void slotSwitchMenu(int entry, bool checked);
    bool mayEnter(int entry);
    void enter(int entry);
    void checkQuietly(int entry);

    void slotLoginFinish();
    void slotLogout();
    void slotDeviceDoubleClick(const QModelIndex& index);
    void slotStoreDoubleClick();
    void showSettingMenu();

    QWidget* m_strip;
    QButtonGroup* m_entries;
    QStackedWidget* m_pages;
    QPushButton* m_settingButton = nullptr;
    QPointer<QWidget> m_settingMenu;
    bool m_loggedIn = false;
    int m_lastEntry = Organization;
};
