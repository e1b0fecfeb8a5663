#include "PopupDeviceListFeature.h"

#include "src/ui/Zerano/core/ZrDataCore.h"

PopupDeviceListFeature::PopupDeviceListFeature(QWidget* host) : FeatureMenu("PopupDeviceListFeature", host) {
    const QPushButton* reload =
        addEntry("pBtn_Videotape", tr("Reload Device List"), ":/Zerano/Assets/Image/HomeMenu/ico_sx_hover.png");
    addReservedEntry("pBtn_ConfCoordinate", tr("Configure coordinates"), {});
    connect(reload, &QPushButton::clicked, this, [this] {
        ZrDataCore::Instance()->ExpandStoreNode(QModelIndex(m_index));
        emit signalClose();
    });
}
