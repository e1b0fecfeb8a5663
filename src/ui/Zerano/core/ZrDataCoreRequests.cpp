// What the trees and lists ask of ZrDataCore.

#include "ZrDataCore.h"
#include "src/core/ZrLedger/ZrLedger.h"
#include "src/net/CRestApi.h"
#include "src/net/UserSession.h"
#include "src/net/http/HttpClient.h"
#include "src/ui/Zerano/core/hub/HubParts.h"
#include "src/ui/Zerano/core/support/JsonFields.h"
#include "src/ui/Zerano/devices/CameraInfo.h"
#include "src/ui/Zerano/models/CoreLog.h"

#include <QAbstractItemView>

#include <algorithm>

void ZrDataCore::BindAlarmMsgView(QAbstractItemView* view) const {
    view->setModel(&m_models->alarms);
}

void ZrDataCore::BindFollowView(QAbstractItemView* view) const {
    view->setModel(&m_models->follows);
}

void ZrDataCore::BindHistoryView(QAbstractItemView* view) const {
    view->setModel(&m_models->history);
}

void ZrDataCore::BindLanAddDeviceView(QAbstractItemView* view) const {
    view->setModel(&m_models->lanAddable);
}

void ZrDataCore::BindLanPlayView(QAbstractItemView* view) const {
    view->setModel(&m_models->lanPlayable);
}

void ZrDataCore::BindPollingTaskView(QAbstractItemView* view) const {
    view->setModel(&m_models->plans);
}

void ZrDataCore::BindDevListView(QAbstractItemView* view) const {
    view->setModel(&m_models->deviceList);
}

void ZrDataCore::BindStoreView(QAbstractItemView* view) const {
    view->setModel(&m_models->stores);
}

ModelStore* ZrDataCore::GetModelStore() const {
    return &m_models->stores;
}

MgrLanDevice* ZrDataCore::GetMgrLanDevice() const {
    return &m_services->lan;
}

MgrDevThumbnail* ZrDataCore::GetMgrDevThumbnail() const {
    return m_services ? &m_services->thumbnails : nullptr;
}

void ZrDataCore::RequestStoreListRoot() {
    kLog.info("RequestStoreListRoot");
    m_services->stores.loadRoot();
    emit signalOrgStartLoading();
}

void ZrDataCore::updateOrganizationTree() {
    kLog.info("updateOrganizationTree");
    RequestStoreListRoot();
}

bool ZrDataCore::RequestStoreList(const QModelIndex& node) {
    kLog.info("RequestStoreList");
    m_services->stores.loadChildren(node);
    return node.isValid();
}

void ZrDataCore::slotJsReflushTreeNodeChildren(const std::string& storeId) {
    RequestStoreList(m_models->stores.FindStoreNode(QString::fromStdString(storeId)));
}

void ZrDataCore::ExpandStoreNode(const QModelIndex& node) {
    // Through loadChildren(), since an organisation has just lost its sub-organisations as well.
    m_models->stores.RemoveChildren(node);
    m_services->stores.loadChildren(node);
}

void ZrDataCore::loadStorageDeviceList(const QModelIndex& node) {
    m_services->stores.loadDevices(node);
}

void ZrDataCore::RequestStoreGetDevChildByTree(const QModelIndex& device) {
    kLog.info("RequestStoreGetDevChild");
    m_services->stores.loadDevices(device);
}

void ZrDataCore::RequestStoreGetDevListByTree(const QString& channelId, const QString& entryId, const QString& storeId,
                                              const QString& token, const QString& productKey,
                                              const QModelIndex& node) {
    kLog.info("RequestStoreGetDevListByTree");
    m_services->stores.requests().RequestStoreGetDeviceListByTreeAsync(channelId, entryId, storeId, node, token,
                                                                       productKey);
}

void ZrDataCore::RequestSgRemoveDevice(const QModelIndex& device) {
    m_services->stores.removeDevice(device);
}

void ZrDataCore::slotStoreIdChange(const QModelIndex& node) {
    m_store.select(node);
}

void ZrDataCore::updateDeviveTree() {
    kLog.info("updateDeviveTree");
    RequestStoreGetDevList({}, {}, m_store.id, true, m_models->deviceList.index(ModelDevList::kDeviceListRow, 0));
    reloadTreeDevices(m_models->stores.FindStoreNode(m_store.id));
}

/// The organisation tree holds its own copy of an organisation's devices, whose counts would wait for the node to load
/// again. An organisation that was never opened loads its devices, and its counts, when it is.
void ZrDataCore::reloadTreeDevices(const QModelIndex& organization) {
    if (const StoreTreeNode* node = StoreTreeNode::of(organization); node && !node->children.empty())
        m_services->stores.loadDevices(organization);
}

void ZrDataCore::RequestStoreGetDevChild(const QModelIndex& device) {
    kLog.info("RequestStoreGetDevChild");
    if (const DeviceNode* node = DeviceNode::of(device))
        RequestStoreGetDevList(node->info.channelId, node->info.entryId, m_store.id, false, device);
}

void ZrDataCore::RequestStoreGetDevList(const QString& channelId, const QString& entryId, const QString& storeId,
                                        bool newSession, const QModelIndex& node) {
    kLog.info("RequestStoreGetDevList");
    m_services->stores.requests().RequestStoreGetDeviceListAsync(channelId, entryId, storeId, newSession, node);
}

void ZrDataCore::slotOrgNameChange(const QString& storeId, const QString& storeName) {
    if (storeId == m_store.id)
        m_models->deviceList.UpdateOrganizationName(storeName);
}

void ZrDataCore::slotDeviceNameChange(const QString& deviceId, const QString& newName) {
    kLog.info("slotDeviceNameChange");
    m_models->follows.UpdateDeviceName(deviceId, newName);
    m_models->history.UpdateDeviceName(deviceId, newName);
    m_models->plans.UpdateDeviceName(deviceId, newName);
    m_models->stores.UpdateDeviceName(deviceId, newName);
}

void ZrDataCore::slotUpdateCoordinat(const QString& json) {
    COORDINATE_INFO picked;
    std::string id;
    JsonFields fields(json.toStdString());
    fields.optional("id", id).optional("type", picked.type).required("lon", picked.lon).required("lat", picked.lat);
    picked.id = QString::fromStdString(id);
    if (fields.isSound())
        m_models->stores.UpdateCoordinate(picked);
}

void ZrDataCore::RequestSgGetGroup() {
    m_services->follows.reload();
}

void ZrDataCore::RequestSgDevList(const QModelIndex& group) {
    m_services->follows.loadGroup(group);
}

void ZrDataCore::RequestSgFollowDevice(const QModelIndex& device) {
    kLog.info("RequestSgFollowDevice");
    if (const StoreTreeNode* node = StoreTreeNode::of(device))
        m_services->follows.toggle(node->info.device.deviceId);
}

void ZrDataCore::RequestSgUnFollowDevice(const QString& deviceId) {
    kLog.info("RequestSgUnFollowDevice");
    m_services->follows.unfollow(deviceId);
}

void ZrDataCore::slotChangeFollowViewMode(const QModelIndex& group) {
    m_models->follows.ChangeViewMode(group);
}

void ZrDataCore::RequestPollGetPollSetting() {
    m_services->plans.reload();
}

void ZrDataCore::UpdatePoolDeviceTree() {
    kLog.info("UpdatePoolDeviceTree");
    RequestPollGetPollSetting();
}

void ZrDataCore::RequestPollGetPollSettingInfo(const QModelIndex& plan) {
    m_services->plans.loadPlan(plan);
}

void ZrDataCore::RequestPollDelPollSetting(const QModelIndex& plan) {
    m_services->plans.deletePlan(plan);
}

void ZrDataCore::LoadHistory() {
    m_models->history.ClearModel();
    const std::string userId = GetUserId();
    m_services->errands.start(
        [userId] {
            // A read that failed part of the way is no history: the model would take it for all that is stored.
            std::vector<StruHistoryInfo> rows;
            if (!DatabaseInstance()->QueryAllHistory(QString::fromStdString(userId), rows))
                rows.clear();
            return rows;
        },
        [this, userId](const std::vector<StruHistoryInfo>& rows) {
            if (!rows.empty() && IsLogin() && userId == GetUserId())
                emit signalGetHistory(rows);
        });
}

void ZrDataCore::slotAddHistoryRecord(const QString& deviceId) {
    kLog.info("slotAddHistoryRecord,aDeviceId:{}", deviceId);
    if (const auto device = zr::GetCameraInfo(deviceId.toStdString()))
        m_models->history.AddHistoryRecord(*device);
    else
        kLog.critical("Device id empty");
}

void ZrDataCore::slotAddAlarmMsg(const QQueue<StruAlarmMsgInfo>& records) {
    m_models->alarms.AddAlarmMsg(records);
}

void ZrDataCore::slotClearAlarmMsg() {
    m_models->alarms.ClearAlarmMsg();
}

void ZrDataCore::RequestRefreshLanAddDevice() {
    kLog.info("RequestRefreshLanAddDevice");
    m_models->lanAddable.ClearModel();
    m_services->lan.Refresh(false);
}

void ZrDataCore::RequestRefreshLanPlayDevice() {
    kLog.info("RequestRefreshLanPlayDevice");
    m_models->lanPlayable.ClearModel();
    m_services->lan.Refresh(true);
}

void ZrDataCore::ResetLanAddDeviceModel() {
    kLog.info("ResetLanAddDeviceModel");
    m_models->lanAddable.ClearModel();
}

void ZrDataCore::RequestBindCameraInfo(const QStringList& deviceIds, const QString& token, const QString& userName) {
    kLog.info("RequestBindCameraInfo");
    m_services->errands.start(
        [=] {
            return std::count_if(deviceIds.begin(), deviceIds.end(), [&](const QString& deviceId) {
                return MgrLanDevice::BindCameraInfo(deviceId, token, userName) == zr::kStatusOk;
            });
        },
        [this, token, wanted = deviceIds.size()](auto boundCount) {
            if (boundCount > 0 && IsLogin()) {
                if (token == m_store.shortToken)
                    emit signalRefreshDeviceTree();
                else // another organisation's list in the tree takes its new cameras too
                    reloadTreeDevices(m_models->stores.FindStoreNodeByShortToken(token));
            }
            emit signalBindCameraInfoFinish(wanted - static_cast<int>(boundCount));
        });
}

void ZrDataCore::GetLanPlayDeviceList(std::vector<QString>& out) const {
    m_models->lanPlayable.GetVerifiedDeviceIds(out);
}

bool ZrDataCore::CheckAllLanDeviceVerify() const {
    return m_services->lan.CheckAllLanDeviceVerify();
}

void ZrDataCore::slotAppendLanVerify(const QString& deviceId, const QString& userName, const QString& password,
                                     const QString& key3) {
    kLog.info("slotAppendLanVerify");
    m_services->lan.AppendLanVerify(
        {deviceId.toStdString(), userName.toStdString(), password.toStdString(), key3.toStdString()});
}

void ZrDataCore::slotChangeLanPlayViewMode(bool cardMode) {
    m_models->lanPlayable.ChangeViewMode(cardMode);
}

bool ZrDataCore::RequestDownLoadFile(const std::string& url, const std::filesystem::path& path) {
    kLog.info("RequestDownLoadFile");
    return zr::HttpGetLarge(url, path);
}

int ZrDataCore::RequestDownLoadBigFile(const std::string& url, const std::filesystem::path& path,
                                       const DownloadProgress& progress) {
    kLog.info("RequestDownLoadFile");
    return zr::DownloadFile(url, path, progress);
}

int ZrDataCore::RequestUpdateCheck(iot::api::CheckUpdateReq& request, iot::api::CheckUpdateResp& response) {
    kLog.info("RequestUpdateCheck");
    return CRestApi::GetInstance().CheckUpdate(request, response);
}
