#pragma once

#include "base/Export.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <string>

/// Turns the `QtBridge_` calls of the service's pages into signals, and answers the two that ask something.
/// GUI thread only. The signals come from the event loop, in the order of the calls, so a receiver may open a modal
/// dialog or destroy the calling view. Without a browser engine they stay silent.
class ZR_EXPORT ZrPageLink : public QObject {
    Q_OBJECT

public:
    /// What the answer to `QtBridge_IsConnectToInternet` is read from. Until it is set, the answer is yes.
    void SetInternetProbe(std::function<bool()> probe) { m_internetProbe = std::move(probe); }
    /// Replaces the clock, in seconds since 1970, by which repeated `QtBridge_ReLogin` calls are dropped.
    void SetClock(std::function<std::int64_t()> clock) { m_clock = std::move(clock); }

signals:
    void signalCloseWidget(void* webView);
    /// The sign-in page's JSON, password included.
    void signalLoginSuccess(const std::string& aParam);
    void signalReLogin();
    void signalLoginResult(bool bLoginSucc);
    /// The times are local, as "yyyy-MM-dd HH:mm:ss".
    void signalEventListPlay(const QString& strStartTime, const QString& strEndTime, const QString& strDeviceId,
                             const QString& strDeviceName, int alarmType);
    /// The name is the page's word and may be empty.
    void signalDownLoadFile(const QString& strUrl, const QString& fileName);
    /// Also emitted by the views themselves, when the engine reports a page as ready.
    void signalLoadFinish(void* webView);
    void signalWebPlayVideo(const QString& strParam);
    void signalWebStopVideo();
    void signalWebMoveVideoWnd(const QString& strParam);
    void signalWebShowVideoWnd();
    void signalWebHideVideoWnd();
    void signalShowFullScreen(void* webView);
    void signalShowNormal(void* webView);
    void signalEditFaceInfo(const QString& strParam);
    void signalChangeOrgName(const QString& aStoreId, const QString& aStoreName);
    void signalDeleteOrg(const QString& aStoreId);
    void signalFocusMainWnd();
    void signalShowNetworkNotConnectTip();
    void signalOpenURL(const QString& url);
    void signalCoordinatePicker(const QString& strParam);
    void signalPlayVideoFormMap(const QString& deviceId);
    void signalJsReflushNodeChildren(const std::string& storeId);

private:
    friend ZrPageLink* JsBridgeInst();
    class Call;

    ZrPageLink();
    void bindFunctions();

    void QtBridge_LoginResultCallBack(const Call& call);
    void QtBridge_OpenPage(const Call& call);
    void QtBridge_ReLogin(const Call& call);
    void QtBridge_EventListPlayVideoCallBack(const Call& call);
    void QtBridge_Download(const Call& call);
    void QtBridge_UpdatePage(const Call& call);
    void QtBridge_LogInfo(const Call& call);
    void QtBridge_LogWarn(const Call& call);
    void QtBridge_LogError(const Call& call);
    void QtBridge_CoordinatePicker(const Call& call);
    void QtBridge_PlayVideoFormMap(const Call& call);
    void QtBridge_GetTreeNodeChildren(const Call& call);
    void _HandleUpdatePageChangeOrgName(const QString& params);
    void _HandleUpdatePageDeleteOrg(const QString& params);

    std::function<bool()> m_internetProbe;
    std::function<std::int64_t()> m_clock;
    std::int64_t m_lastReLoginTime = 0;
};

/// The process-wide bridge. The first call binds the functions, so it must come before the first view is made.
ZR_EXPORT ZrPageLink* JsBridgeInst();
