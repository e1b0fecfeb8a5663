#include "DelegateFollow.h"

#include "src/ui/Zerano/core/ZrDataCore.h"
#include "src/ui/Zerano/home/rows/Cards.h"
#include "src/ui/Zerano/home/rows/RowWriter.h"
#include "src/ui/Zerano/models/TreeItems.h"
#include "src/ui/Zerano/widgets/SharedPictures.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTreeView>

namespace {

enum Level { kHeading, kGroup, kDevice };

constexpr int kLineHeight = 30;
constexpr int kModeIconSide = 20;
/// From the row's right edge to the left edge of the view-mode icon.
constexpr int kModeIconInset = 64;

const FollowNode& nodeOf(const Row& row) {
    return *FollowNode::of(row.index);
}

/// Cards, too, while no mode has been chosen.
bool showsCards() {
    return ZrDataCore::Instance()->GetFollowViewMode() != _FOLLOW_ITEM_INFO::kListMode;
}

int indentOf(const Row& row) {
    return 30 + rows::kIndent * nodeOf(row).level;
}

QRect modeIconOf(const Row& row) {
    return {row.rect.width() - kModeIconInset, row.rect.top() + (kLineHeight - kModeIconSide) / 2, kModeIconSide,
            kModeIconSide};
}

QRect cardOf(const Row& row) {
    return {row.rect.left() + 40, row.rect.top() + 8, 200, 112};
}

void paintGroup(QPainter& painter, const Row& row) {
    rows::paintBackground(painter, row, rows::kSelectedBlue);
    RowWriter(painter, row.rect.adjusted(indentOf(row), 0, -kModeIconInset, 0))
        .arrow(row.isOpen())
        .text(nodeOf(row).info.name, rows::kGrey);
    if (row.isUnderPointer() || row.isSelected())
        painter.drawPixmap(modeIconOf(row), showsCards() ? *g_pixEdit : *g_pixTpms);
}

} // namespace

DelegateFollow::DelegateFollow(QTreeView* tree) : TreeDelegate(tree), m_thumbnails(new Thumbnails(tree)) {}

int DelegateFollow::rowHeight(const QModelIndex& index) const {
    switch (FollowNode::of(index)->level) {
    case kHeading: return 50;
    case kGroup: return kLineHeight;
    default: return showsCards() ? 143 : kLineHeight;
    }
}

void DelegateFollow::paintRow(QPainter& painter, const Row& row) const {
    switch (nodeOf(row).level) {
    case kHeading: return rows::paintHeading(painter, row, *g_pixSpec, nodeOf(row).info.name);
    case kGroup: return paintGroup(painter, row);
    default: return paintDevice(painter, row);
    }
}

void DelegateFollow::paintDevice(QPainter& painter, const Row& row) const {
    const _FOLLOW_ITEM_INFO& device = nodeOf(row).info;
    if (showsCards()) {
        const QRect card = cardOf(row);
        cards::paint(painter, card, m_thumbnails->scaled(device.deviceId, card.size()), isPointedAt(row, card));
        RowWriter(painter, cards::captionOf(card), rows::kCaptionPixels).text(device.name, rows::kGrey);
    } else {
        rows::paintBackground(painter, row, rows::kSelected);
        RowWriter(painter, row.rect.adjusted(indentOf(row), 0, -10, 0))
            .icon(*g_pixCam, 8)
            .text(device.name, rows::kGrey);
    }
}

bool DelegateFollow::isClickable(const Row& row, QPoint point) const {
    switch (nodeOf(row).level) {
    case kHeading: return false;
    case kGroup: return rows::arrowZone(row, indentOf(row)).contains(point) || modeIconOf(row).contains(point);
    default: return !showsCards() || cardOf(row).contains(point);
    }
}

QString DelegateFollow::toolTip(const Row& row, QPoint point) const {
    if (nodeOf(row).level != kGroup || !modeIconOf(row).contains(point))
        return {};
    return showsCards() ? tr("List Mode") : tr("Card Mode");
}

void DelegateFollow::onPress(const Row& row, const QMouseEvent& event) {
    // The menu's one entry then lies level with the pointer.
    constexpr int kMenuLift = 22;
    if (event.button() == Qt::RightButton && nodeOf(row).level == kDevice)
        emit signalShowRightBtnMune(row.index, event.y() - kMenuLift);
}

void DelegateFollow::onRelease(const Row& row, const QMouseEvent& event) {
    const FollowNode& node = nodeOf(row);
    if (event.button() == Qt::RightButton && node.level == kGroup)
        emit signalMore(row.index, row.rect.top());
    if (event.button() != Qt::LeftButton || !isClickable(row, event.pos()))
        return;

    if (node.level == kDevice)
        emit signalPlayDevice(node.info.deviceId);
    else if (modeIconOf(row).contains(event.pos()))
        switchViewMode(row.index);
    else
        toggleFolder(row.index);
}

void DelegateFollow::switchViewMode(const QModelIndex& group) {
    // A reloaded group starts as cards whatever the user had chosen, so it is brought in line before both flip.
    FollowNode::of(group)->info.viewMode = showsCards() ? _FOLLOW_ITEM_INFO::kCardMode : _FOLLOW_ITEM_INFO::kListMode;
    ZrDataCore::Instance()->ToggleFollowViewMode();
    emit signalChangeViewMode(group);
}
