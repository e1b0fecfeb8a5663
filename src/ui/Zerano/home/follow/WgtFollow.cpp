#include "WgtFollow.h"

#include "DelegateFollow.h"
#include "PopupFollowFeature.h"
#include "WgtFollowMune.h"
#include "src/ui/Zerano/core/ZrDataCore.h"
#include "src/ui/Zerano/home/Page.h"
#include "src/ui/Zerano/home/Playing.h"
#include "src/ui/Zerano/widgets/frames/WgtPopup.h"

#include <QTreeView>

WgtFollow::WgtFollow(QWidget* parent) : QWidget(parent) {
    setObjectName("WgtFollow");
    QTreeView* tree = MakeBareTree("treeView_Follow", this);
    MakeLayout<QVBoxLayout>(this)->addWidget(tree);

    ZrDataCore* hub = ZrDataCore::Instance();
    hub->BindFollowView(tree);
    connect(hub, &ZrDataCore::signalExpandFollowNode, tree, &QTreeView::expand);

    const auto* delegate = new DelegateFollow(tree);
    connect(delegate, &DelegateFollow::signalGetChildren, hub, &ZrDataCore::RequestSgDevList);
    connect(delegate, &DelegateFollow::signalChangeViewMode, hub, &ZrDataCore::slotChangeFollowViewMode);
    connect(delegate, &DelegateFollow::signalPlayDevice, this, &Playing::openDevice, Qt::QueuedConnection);
    connect(delegate, &DelegateFollow::signalMore, this, MenuOpener(new WgtPopup<PopupFollowFeature>(this), tree));
    connect(delegate, &DelegateFollow::signalShowRightBtnMune, this,
            MenuOpener(new WgtPopup<WgtFollowMune>(this), tree));
}
