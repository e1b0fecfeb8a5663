#include "CurrentStore.h"

#include "src/common/ZrClientUtil/Utility.h"
#include "src/ui/Zerano/models/ModelStore.h"

bool CurrentStore::Position::isValid() const {
    return !zr::IsCoordinateInvalid(qUtf8Printable(longitude), qUtf8Printable(latitude));
}

void CurrentStore::select(const QModelIndex& node) {
    const StoreTreeNode* chosen = StoreTreeNode::of(node);
    const StoreTreeNode* organization = StoreTreeNode::of(ModelStore::organizationOf(node));
    if (!organization || chosen->info.kind == StoreItemKind::DeviceList)
        return;
    const _STORE_ITEM_INFO& store = organization->info;
    id = store.storeId;
    storePosition = {store.longitude, store.latitude};
    mapDeviceId.clear();

    if (chosen == organization) {
        name = store.name;
        shortToken = store.shortToken;
        virtualToken = store.userToken;
        virtualUserName = store.userName;
        virtualProductKey = store.virtualUserPK;
        selected = {};
    } else if (const Position device{chosen->info.device.longitude, chosen->info.device.latitude}; device.isValid()) {
        selected = device;
        mapDeviceId = chosen->info.device.deviceId;
    }
}
