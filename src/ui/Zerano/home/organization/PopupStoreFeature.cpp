#include "PopupStoreFeature.h"

#include "src/ui/Zerano/core/ZrCore.h"
#include "src/ui/Zerano/core/ZrDataCore.h"
#include "src/ui/Zerano/models/TreeItems.h"

namespace {

/// What the map page is asked to place for an organisation.
constexpr int kPlacedStore = 0;

} // namespace

PopupStoreFeature::PopupStoreFeature(QWidget* host)
    : FeatureMenu("PopupStoreFeature", host),
      m_reload(addEntry("pBtn_Videotape", tr("Reload StoreInfo"), ":/Zerano/Assets/Image/HomeMenu/ico_sx_hover.png")),
      m_coordinates(addEntry("pBtn_ConfCoordinate", tr("Configure coordinates"))) {
    connect(m_reload, &QPushButton::clicked, this, [this] {
        if (m_index.isValid())
            ZrDataCore::Instance()->RequestStoreList(m_index);
        emit signalClose();
    });
    connect(m_coordinates, &QPushButton::clicked, this, &PopupStoreFeature::configureCoordinates);
    connect(ZrCore::Instance(), &ZrCore::signalSwitchOrg, this, &PopupStoreFeature::SwitchOrgMenu);
    connect(ZrCore::Instance(), &ZrCore::signalSwitchMap, this, &PopupStoreFeature::SwitchMapMenu);
    SwitchOrgMenu();
}

void PopupStoreFeature::showEntries(bool besideMap) {
    m_reload->setHidden(besideMap);
    m_coordinates->setVisible(besideMap);
}

void PopupStoreFeature::configureCoordinates() {
    emit signalClose();
    if (!m_index.isValid())
        return;
    const _STORE_ITEM_INFO store = StoreTreeNode::of(m_index)->info;
    emit ZrCore::Instance()->signalConfigureCoordinates(store.storeId, store.name, kPlacedStore, store.longitude,
                                                        store.latitude);
}
