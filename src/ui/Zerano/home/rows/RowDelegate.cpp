#include "RowDelegate.h"

#include "src/ui/Zerano/widgets/Styling.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTextDocument>
#include <QToolTip>
#include <QTreeView>

RowDelegate::RowDelegate(QAbstractItemView* view) : QStyledItemDelegate(view), m_view(view) {
    view->setFrameShape(QFrame::NoFrame);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setMouseTracking(true);
    view->viewport()->setAttribute(Qt::WA_Hover);
    view->viewport()->installEventFilter(this);
    SetStyleProperty(view, "paintedRows", true);
    // Last: the calls above may lay the rows out, which this half-built object cannot serve yet.
    view->setItemDelegate(this);
}

void RowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    if (!index.isValid())
        return;
    painter->save();
    paintRow(*painter, {index, option.rect, option.state});
    painter->restore();
}

QSize RowDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const {
    return {1, rowHeight(index)};
}

bool RowDelegate::editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option,
                              const QModelIndex& index) {
    const Row row{index, option.rect, option.state};
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        onPress(row, *static_cast<QMouseEvent*>(event));
        return false; // The view still selects the row.
    case QEvent::MouseButtonRelease: onRelease(row, *static_cast<QMouseEvent*>(event)); return true;
    case QEvent::MouseButtonDblClick: onDoubleClick(row, *static_cast<QMouseEvent*>(event)); return true;
    default: return false;
    }
}

bool RowDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                            const QModelIndex& index) {
    const QString text = index.isValid() ? toolTip({index, option.rect, option.state}, event->pos()) : QString();
    // A camera's name must not be taken for mark-up.
    QToolTip::showText(event->globalPos(), Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text) : text, view);
    return true;
}

bool RowDelegate::eventFilter(QObject*, QEvent* event) {
    // Moves are taken from the viewport because editorEvent() sees none below the last row.
    if (event->type() == QEvent::MouseMove)
        followPointer(static_cast<QMouseEvent*>(event)->pos());
    return false;
}

void RowDelegate::followPointer(QPoint point) {
    m_pointer = point;
    const QModelIndex index = m_view->indexAt(point);
    const bool clickable = index.isValid() && isClickable({index, m_view->visualRect(index), {}}, point);
    m_view->viewport()->setCursor(clickable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    m_view->update(index);
}

TreeDelegate::TreeDelegate(QTreeView* tree) : RowDelegate(tree), m_tree(tree) {
    connect(this, &TreeDelegate::signalExpand, tree,
            [tree](const QModelIndex& index) { tree->setExpanded(index, !tree->isExpanded(index)); });
}

void TreeDelegate::toggleFolder(const QModelIndex& index) {
    if (m_tree->isExpanded(index) || index.model()->hasChildren(index))
        emit signalExpand(index);
    else
        emit signalGetChildren(index);
}

QTreeView* MakeBareTree(const char* name, QWidget* parent) {
    auto* tree = MakeNamed<QTreeView>(name, parent);
    tree->setIndentation(0);
    tree->setRootIsDecorated(false);
    tree->setHeaderHidden(true);
    tree->setExpandsOnDoubleClick(false);
    return tree;
}
