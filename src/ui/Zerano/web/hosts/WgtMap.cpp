#include "WgtMap.h"

#include "MgrPageFrame.h"
#include "src/common/ZrClientUtil/Utility.h"
#include "src/ui/Zerano/core/ZrDataCore.h"
#include "src/ui/Zerano/web/PageUrl.h"
#include "src/ui/Zerano/widgets/dialogs/CommonUIProxy.h"

namespace {

/// With `ownOnly` a device's position does not fall back to its store's.
bool hasPosition(bool ownOnly) {
    const ZrDataCore* hub = ZrDataCore::Instance();
    return !zr::IsCoordinateInvalid(qUtf8Printable(hub->GetLongitude(ownOnly)),
                                    qUtf8Printable(hub->GetLatitude(ownOnly)));
}

} // namespace

WgtMap::WgtMap(QWidget* parent) : QWidget(parent), m_page(new MgrPageFrame(this, PageWindowKind::Child)) {
    setObjectName("WgtMap");
    setAttribute(Qt::WA_StyledBackground);
}

void WgtMap::LoadMapPage() {
    m_page->LoadUrl(BuildMapUrl());
}

void WgtMap::ReflushMapView() {
    if (!ZrDataCore::Instance()->GetMapDeviceId().isEmpty() && !hasPosition(true))
        CommonUIProxy::Instance()->ShowSuccessTip(tr("Please configure coordinates"), this);
    else
        m_page->LoadUrlAndShow(BuildMapUrl());
}

QString WgtMap::BuildMapUrl() {
    const ZrDataCore* hub = ZrDataCore::Instance();
    const bool placed = hasPosition(false);
    return PageUrl(zr::H5URL_TYPE_MAPVIEW)
        .addVersionAndTime()
        .add("rootStoreId", hub->GetRootStoreId())
        .add("storeId", hub->GetStoreId())
        .add("deviceId", hub->GetMapDeviceId())
        .add("lon", placed ? hub->GetLongitude(false) : QString())
        .add("lat", placed ? hub->GetLatitude(false) : QString())
        .endForm()
        .toString();
}
