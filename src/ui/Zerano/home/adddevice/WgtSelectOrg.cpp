#include "WgtSelectOrg.h"

#include "src/ui/Zerano/core/ZrDataCore.h"
#include "src/ui/Zerano/home/rows/RowWriter.h"
#include "src/ui/Zerano/models/ModelStore.h"
#include "src/ui/Zerano/video/Controls.h"
#include "src/ui/Zerano/widgets/Styling.h"

#include <QBoxLayout>
#include <QMouseEvent>
#include <QSortFilterProxyModel>
#include <QTreeView>

namespace {

/// Only an organisation has the account that a camera is bound to.
class OrganizationsOnly : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
        return StoreTreeNode::of(sourceModel()->index(row, 0, parent))->info.kind == StoreItemKind::Organization;
    }
};

QModelIndex sourceOf(const QModelIndex& shown) {
    return static_cast<const OrganizationsOnly*>(shown.model())->mapToSource(shown);
}

/// Until its children have been fetched, they may be organisations.
bool isFolder(const QModelIndex& shown) {
    const StoreTreeNode& node = *StoreTreeNode::of(sourceOf(shown));
    return node.children.empty() ? node.info.hasChildren : shown.model()->hasChildren(shown);
}

} // namespace

void DelegateSelectOrg::paintRow(QPainter& painter, const Row& row) const {
    const StoreTreeNode& node = *StoreTreeNode::of(sourceOf(row.index));
    rows::paintBackground(painter, row, rows::kSelected);
    RowWriter(painter, row.rect.adjusted(24 + rows::kIndent * node.level, 0, -16, 0))
        .arrow(row.isOpen(), isFolder(row.index))
        .text(node.info.name, rows::kGrey);
}

void DelegateSelectOrg::onRelease(const Row& row, const QMouseEvent& event) {
    if (event.button() == Qt::LeftButton && isFolder(row.index))
        toggleFolder(row.index);
}

void DelegateSelectOrg::onDoubleClick(const Row& row, const QMouseEvent& event) {
    if (event.button() == Qt::LeftButton)
        emit signalSelectThis(row.index);
}

WgtSelectOrg::WgtSelectOrg(QWidget* host) : QWidget(host) {
    setObjectName("WgtSelectOrg");
    setFixedSize(354, 421);
    auto* title = MakeNamed<QWidget>("wgt_Title", this, {width(), 48});
    auto* titleRow = MakeLayout<QHBoxLayout>(title, {44, 0, 18, 0});
    AddLabel(titleRow, "label", tr("Select Org"))->setAlignment(Qt::AlignCenter);
    connect(AddIconButton(titleRow, "pBtn_Close", {26, 26}), &QPushButton::clicked, host, &QWidget::close);

    QTreeView* tree = MakeBareTree("treeView_SelectOrg", this);
    auto* column = MakeLayout<QVBoxLayout>(this);
    column->addWidget(title);
    column->addWidget(tree);
    connectTree(tree);
}

void WgtSelectOrg::connectTree(QTreeView* tree) {
    ZrDataCore* hub = ZrDataCore::Instance();
    auto* organizations = new OrganizationsOnly(this);
    organizations->setSourceModel(hub->GetModelStore());
    tree->setModel(organizations);
    connect(hub, &ZrDataCore::signalExpandStoreNode, this, [=, this](const QModelIndex& node) {
        if (std::erase(m_opening, QPersistentModelIndex(node)) > 0)
            tree->expand(organizations->mapFromSource(node));
    });
    connect(hub, &ZrDataCore::signalStoreListFailed, this,
            [this](const QModelIndex& node) { std::erase(m_opening, QPersistentModelIndex(node)); });

    const auto* delegate = new DelegateSelectOrg(tree);
    connect(delegate, &DelegateSelectOrg::signalGetChildren, this, [hub, this](const QModelIndex& shown) {
        m_opening.emplace_back(sourceOf(shown));
        hub->RequestStoreList(sourceOf(shown));
    });
    connect(delegate, &DelegateSelectOrg::signalSelectThis, this, [this](const QModelIndex& shown) {
        emit signalChangeOrg(sourceOf(shown));
        parentWidget()->close();
    });
}
