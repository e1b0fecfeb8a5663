#pragma once

#include "src/core/ZrLedger/LedgerRecords.h"
#include "src/proto/api/Messages.h"
#include "src/ui/Zerano/core/hub/CurrentStore.h"
#include "src/ui/Zerano/devices/ZrTypes.h"

#include <QModelIndex>
#include <QObject>
#include <QQueue>
#include <QStringList>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class MgrDevThumbnail;
class MgrLanDevice;
class ModelStore;
class QAbstractItemView;
struct PLAYER_ENV_INFO;

/// The hub of the client's data: it signs the user in, owns the item models that the trees and lists show, fills them
/// from the cloud, the LAN and the local database, and receives the pushed alarms.
///
/// Called on the GUI thread unless noted, between Initialize() and UnInitialize(). Requests return at once; a reply
/// that comes after a log-out, or after its tree was reloaded, is dropped.
class ZrDataCore : public QObject {
    Q_OBJECT

public:
    enum class LanDiscovery { On, Off };

    static ZrDataCore* Instance();
    ~ZrDataCore() override;

    /// Sets up the player front end and the cloud client. Comes before Initialize().
    static void InitializePlayerSDK(int playerLevel, int flowRelayLevel);
    static void InitializePlayerEnv(const PLAYER_ENV_INFO* env);
    /// Builds the models and managers and starts LAN discovery. Comes after ZrCore::Initialize().
    void Initialize(LanDiscovery discovery = LanDiscovery::On);
    /// Saves the history and the LAN credentials and joins every thread. The models stay for their views.
    void UnInitialize();

    // The session.

    /// Ends in signalLoginFinish() or signalLoginFailed().
    void RequestUserLogin(const QString& account, const QString& password);
    /// Saves the history and empties the models; the answer to ZrCore::signalLogout().
    void RequestLogout();
    bool IsLogin() const { return m_bLogin; }
    /// What the user typed on the sign-in page.
    QString GetLoginAccount() const { return m_loginAccount; }
    /// The user's name, as the service knows it.
    QString GetUserName() const { return m_userName; }
    int GetPlayLimit() const;

    // The current store and its virtual user.

    QString GetStoreId() const { return m_store.id; }
    QString GetRootStoreId() const { return m_store.rootId; }
    QString GetStoreName() const { return m_store.name; }
    QString GetShortToken() const { return m_store.shortToken; }
    QString GetVirtualToken() const { return m_store.virtualToken; }
    QString GetVirtualUserName() const { return m_store.virtualUserName; }
    QString GetVirtualProductKey() const { return m_store.virtualProductKey; }
    /// The selected device, when the map can show it.
    QString GetMapDeviceId() const { return m_store.mapDeviceId; }
    /// The selected device's position or, unless `raw`, the store's when the device has none.
    QString GetLatitude(bool raw) const { return m_store.position(raw).latitude; }
    QString GetLongitude(bool raw) const { return m_store.position(raw).longitude; }

    // Models and managers.

    void BindAlarmMsgView(QAbstractItemView* view) const;
    void BindFollowView(QAbstractItemView* view) const;
    void BindHistoryView(QAbstractItemView* view) const;
    void BindLanAddDeviceView(QAbstractItemView* view) const;
    void BindLanPlayView(QAbstractItemView* view) const;
    void BindPollingTaskView(QAbstractItemView* view) const;
    void BindDevListView(QAbstractItemView* view) const;
    void BindStoreView(QAbstractItemView* view) const;
    ModelStore* GetModelStore() const;
    MgrLanDevice* GetMgrLanDevice() const;
    /// Null outside Initialize() and UnInitialize(); a new one after each Initialize().
    MgrDevThumbnail* GetMgrDevThumbnail() const;

    // The organisation tree; the indexes are ModelStore's.

    /// Loads the tree afresh, between signalOrgStartLoading() and signalOrgStopLoading().
    void RequestStoreListRoot();
    void updateOrganizationTree();
    /// Loads the sub-organisations of a node and then its devices; false for an invalid index.
    bool RequestStoreList(const QModelIndex& node);
    /// Drops the children of a node and loads its devices again.
    void ExpandStoreNode(const QModelIndex& node);
    /// Loads the channels of a device.
    void RequestStoreGetDevChildByTree(const QModelIndex& device);
    void RequestStoreGetDevListByTree(const QString& channelId, const QString& entryId, const QString& storeId,
                                      const QString& token, const QString& productKey, const QModelIndex& node);
    /// Removes a device from its store, or cancels its share.
    void RequestSgRemoveDevice(const QModelIndex& device);

    // The device picker's list; the indexes are ModelDevList's.

    /// Loads the current store's devices afresh.
    void updateDeviveTree();
    /// Loads the channels of a device.
    void RequestStoreGetDevChild(const QModelIndex& device);
    void RequestStoreGetDevList(const QString& channelId, const QString& entryId, const QString& storeId,
                                bool newSession, const QModelIndex& node);

    // The follow list.

    void RequestSgGetGroup();
    void RequestSgDevList(const QModelIndex& group);
    /// Follows a device of the organisation tree, or unfollows it when it is followed.
    void RequestSgFollowDevice(const QModelIndex& device);
    void RequestSgUnFollowDevice(const QString& deviceId);
    /// -1 at first, then 0 for a list and 1 for cards.
    int GetFollowViewMode() const { return m_followViewMode; }
    void SetFollowViewMode(int mode) { m_followViewMode = mode; }
    void ToggleFollowViewMode() { m_followViewMode = m_followViewMode == 0 ? 1 : 0; }

    // The polling plans and the history.

    void RequestPollGetPollSetting();
    void UpdatePoolDeviceTree();
    void RequestPollGetPollSettingInfo(const QModelIndex& plan);
    void RequestPollDelPollSetting(const QModelIndex& plan);
    void LoadHistory();

    // LAN cameras.

    void RequestRefreshLanAddDevice();
    void RequestRefreshLanPlayDevice();
    void ResetLanAddDeviceModel();
    /// Binds the cameras to the organisation with this short token; ends in signalBindCameraInfoFinish().
    void RequestBindCameraInfo(const QStringList& deviceIds, const QString& token, const QString& userName);
    /// Appends the listed cameras whose credentials are verified.
    void GetLanPlayDeviceList(std::vector<QString>& out) const;
    /// True when no known LAN camera has been verified yet.
    bool CheckAllLanDeviceVerify() const;

    // Pushed notices. Register both callbacks after every sign-in; the rest is for any thread.

    void RegisterAlarmMsgCallBack();
    void RegisterCameraActionCallBack();
    /// Counts an alarm as in progress until FinishAlarm(); shut-down waits for IsAlarmIdle().
    void ReceiveAlarm();
    void FinishAlarm();
    bool IsAlarmIdle() const { return m_alarmCount == 0; }
    /// From now on pushed alarms are dropped.
    void SetExiting() { m_bExiting = true; }
    bool IsExiting() const { return m_bExiting; }

    // Requests that block their (worker) thread.

    using DownloadProgress = std::function<void(double totalBytes, double receivedBytes)>;
    static bool RequestDownLoadFile(const std::string& url, const std::filesystem::path& path);
    /// 0 is success.
    static int RequestDownLoadBigFile(const std::string& url, const std::filesystem::path& path,
                                      const DownloadProgress& progress);
    static void FinishDownLoadBigFile() {}
    static int RequestUpdateCheck(iot::api::CheckUpdateReq& request, iot::api::CheckUpdateResp& response);

    /// The operating system, as the feedback page reports it.
    static std::string GetWindowsVersion();
    /// False, with signalShowNetworkNotConnect(), when the internet is out of reach.
    bool CheckNetwork();

signals:
    // The children of a node have arrived.
    void signalExpandStoreDevNode(const QModelIndex& node);
    void signalExpandStoreNode(const QModelIndex& node);
    void signalExpandFollowNode(const QModelIndex& node);
    void signalExpandPollingNode(const QModelIndex& node);

    void signalLoginFinish();
    /// The service refused, could not be reached, or knows no store of the user's (kStatusFailed).
    void signalLoginFailed(ZrStatus status);
    void signalGetPollTask(bool empty);
    void signalRefreshDeviceTree();
    void signalGetHistory(const std::vector<StruHistoryInfo>& records);
    /// Emitted on a worker thread.
    void signalAlarmMessage(std::shared_ptr<StruAlarmMsgInfo> info, bool supportFullRelay);
    /// `failures` counts the cameras that could not be bound.
    void signalBindCameraInfoFinish(int failures);
    void signalStartLoadingDevice();
    void signalStopLoadingDevice();
    /// The root store list has been asked for; its end is signalOrgStopLoading().
    void signalOrgStartLoading();
    /// A store list has been handled, or the session that asked for one has ended.
    void signalOrgStopLoading();
    /// The organisations under `node` (the whole tree when it is invalid) could not be had; it comes before
    /// signalOrgStopLoading().
    void signalStoreListFailed(const QModelIndex& node, ZrStatus status);
    /// The devices of an organisation, or the channels of a device, have been asked for; their end is
    /// signalStoreDevicesFinish().
    void signalStoreDevicesStart(const QModelIndex& node);
    /// They have come and are in the tree (kStatusOk), could not be had, or the session that asked has ended.
    void signalStoreDevicesFinish(const QModelIndex& node, ZrStatus status);
    void signalShowNetworkNotConnect();
    /// Emitted by the UI to ask for an update check.
    void signalCheckUpdate();
    /// An alarm's thumbnail has been fetched.
    void signalUpdateAlarmView();
    void signalDownloadOperation(const QString& operation);

public slots:
    /// Takes the sign-in page's answer: remembers the user and signs in.
    void slotJsUserLoginFinish(const std::string& json);
    /// Loads the devices of an organisation, or of the one that a device-list node belongs to.
    void loadStorageDeviceList(const QModelIndex& node);
    /// Makes the store of a node of the organisation tree the current one.
    void slotStoreIdChange(const QModelIndex& node);
    void slotChangeFollowViewMode(const QModelIndex& group);
    void slotAddHistoryRecord(const QString& deviceId);
    void slotAddAlarmMsg(const QQueue<StruAlarmMsgInfo>& records);
    void slotClearAlarmMsg();
    void slotAppendLanVerify(const QString& deviceId, const QString& userName, const QString& password,
                             const QString& key3);
    void slotChangeLanPlayViewMode(bool cardMode);
    void slotOrgNameChange(const QString& storeId, const QString& storeName);
    void slotDeviceNameChange(const QString& deviceId, const QString& newName);
    /// Takes the map page's {"id", "type", "lon", "lat"}.
    void slotUpdateCoordinat(const QString& json);
    void slotJsReflushTreeNodeChildren(const std::string& storeId);

private:
    ZrDataCore();
    void slotUserLoginFinish(ZrStatus status);
    void reloadTreeDevices(const QModelIndex& organization);

    struct Models;
    struct Services;

    bool m_bLogin = false;
    QString m_loginAccount;
    QString m_userName;
    CurrentStore m_store;
    int m_followViewMode = -1;
    std::atomic<int> m_alarmCount{0};
    std::atomic<bool> m_bExiting{false};
    std::unique_ptr<Models> m_models;
    std::unique_ptr<Services> m_services;
};
