#pragma once

#include "src/ui/Zerano/core/support/RequestQueue.h"

#include <QPointer>
#include <QWidget>

class ContentRow;
class MgrPageFramePlus;
class PageShade;
class WgtZrAddDevice;
class SignInFlow;
class WgtHomeMenu;
class WgtMap;
class WgtPageFrame;
class WgtPageFramePlus;
class WgtPlayBack;
class WgtSettingsMain;
class WgtTitleBar;
class WgtUpdateManager;
class WgtVideoDownload;
class WgtVideoMain;
class ZrTip;
struct _StruAlarmMsgInfo;
template <class T>
class DlgModalBase;

/// The client's one top-level window, and the place where its screens meet: screens never know it or each other, they
/// emit signals that it connects. Each group of screens is built and wired by one file in screens/.
///
/// Build it after the core is initialised. It starts hidden and shows itself when the sign-in page is first due.
/// Closing it ends the event loop.
class Zerano : public QWidget {
    Q_OBJECT

public:
    explicit Zerano(QWidget* parent = nullptr);
    ~Zerano() override;

signals:
    /// A sign-out has completed.
    void signalLogout();
    void signalLoginExpire();
    /// The panes have been arranged for that entry of the home menu.
    void signalMenuChanged(int menu);

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    // The frame, and what every screen may use: Zerano.cpp
    void setUpFrame();
    void confirmExit();
    void slotMenuButtonChange(int menu);
    /// Shows that shade alone, or none. The tiles' overlays hide while one is up.
    void showShade(PageShade* shade);
    void slotShowShawdeWindow(bool show);
    void slotSubWidgetClose();
    /// Shows a passing error without blocking; does nothing while another is up.
    void showNotice(const QString& text);
    void slotShowNetworkNotConnectTip();

    WgtTitleBar* m_titleBar;
    ContentRow* m_content;
    /// Under the sign-in page, the add-device window and the camera settings.
    PageShade* m_shade;
    PageShade* m_eventListShade;
    QPointer<ZrTip> m_notice;
    bool m_systemPageShown = false;

    // screens/SignIn.cpp
    static unsigned short OnWebApiReturn(std::int32_t code, void* user);
    void setUpSignIn();
    void slotShowLoginWnd();
    void slotLoginSucc();
    void slotLogOff();

    SignInFlow* m_signIn = nullptr;
    QPointer<WgtPageFrame> m_loginPage;

    // screens/PageCalls.cpp
    void setUpPageCalls();
    void slotShowEventList();
    void slotDownLoadFile(const QString& url, const QString& fileName);

    QPointer<WgtPageFrame> m_eventListPage;
    RequestQueue m_downloads;

    // screens/Pages.cpp
    void setUpPages();
    void loadPageOfMenu(int menu);

    MgrPageFramePlus* m_pageManager = nullptr;
    WgtPageFramePlus* m_webPage = nullptr;
    WgtMap* m_mapPage = nullptr;

    // screens/Settings.cpp
    void setUpClientSettings();
    void slotShowFeedback();
    // screens/CameraSettings.cpp
    void setUpCameraSettings();
    void slotShowSettings(const std::string& deviceId, const std::string& channelNo, const std::string& token);

    WgtSettingsMain* m_cameraSettings = nullptr;

    // screens/Alarms.cpp
    void setUpAlarms();
    void slotShowAlarmMsgTip(const std::shared_ptr<_StruAlarmMsgInfo>& alarm, bool withService);

    // screens/Update.cpp
    void setUpUpdate();
    void slotShowCheckUpdateWnd();
    void slotUpdateProgress(double percent);

    DlgModalBase<WgtUpdateManager>* m_updateDialog = nullptr;
    bool m_startUpCheckFailed = false;

    // screens/Home.cpp
    void setUpHome();
    void slotShowAddDeviceWnd();

    WgtHomeMenu* m_homeMenu = nullptr;
    WgtZrAddDevice* m_addDevice = nullptr;

    // screens/Video.cpp
    void setUpVideo();
    void slotShowDownloadVideo(int64_t msecs);
    void slotEventListPlay(const QString& start, const QString& end, const QString& deviceId, const QString& title,
                           int eventType);
    void slotEventListPlayWithoutSpeed(const QString& start, const QString& end, const QString& deviceId,
                                       const QString& title, int eventType);
    void slotShowNoServiceWnd(const QString& title, int eventType);
    WgtPlayBack* newClipPlayer();
    void runClipPlayer(const QString& start, const QString& end, int eventType);
    void closeClipPlayer();

    WgtVideoMain* m_videoPage = nullptr;
    DlgModalBase<WgtVideoDownload>* m_clipDownloadDialog = nullptr;
    QPointer<WgtPlayBack> m_clipPlayer;
};
