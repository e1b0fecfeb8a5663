#pragma once

#include <QStyledItemDelegate>

class QMouseEvent;
class QTreeView;

/// One row of a view, as it is painted or clicked. Valid only during that call.
struct Row {
    QModelIndex index;
    QRect rect;
    QStyle::State state;

    bool isSelected() const { return state & QStyle::State_Selected; }
    bool isUnderPointer() const { return state & QStyle::State_MouseOver; }
    bool isOpen() const { return state & QStyle::State_Open; }
};

/// The base of the delegates that paint their rows themselves and turn the mouse into signals.
/// It installs itself on its view, which owns it.
class RowDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit RowDelegate(QAbstractItemView* view);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const final;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const final;

protected:
    virtual int rowHeight(const QModelIndex& index) const = 0;
    virtual void paintRow(QPainter& painter, const Row& row) const = 0;
    /// Where the pointer becomes a hand.
    virtual bool isClickable(const Row& row, QPoint point) const = 0;

    /// Empty where there is none.
    virtual QString toolTip(const Row&, QPoint) const { return {}; }

    virtual void onPress(const Row&, const QMouseEvent&) {}
    virtual void onRelease(const Row&, const QMouseEvent&) {}
    virtual void onDoubleClick(const Row&, const QMouseEvent&) {}

    /// Whether the pointer is over that part of the row.
    bool isPointedAt(const Row& row, const QRect& part) const {
        return row.isUnderPointer() && part.contains(m_pointer);
    }

    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) final;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) final;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void followPointer(QPoint point);

    QAbstractItemView* m_view;
    QPoint m_pointer;
};

/// The same for a tree whose folders fetch their children when they are first opened.
class TreeDelegate : public RowDelegate {
    Q_OBJECT

public:
    explicit TreeDelegate(QTreeView* tree);

signals:
    /// The folder is to be opened or closed; the delegate has its tree do so.
    void signalExpand(const QModelIndex& index);
    /// The folder is closed and has no children yet. Open it when they have come.
    void signalGetChildren(const QModelIndex& index);
    /// The user asks for the menu of the row whose upper edge is at `top`.
    void signalMore(const QModelIndex& index, int top);

protected:
    void toggleFolder(const QModelIndex& index);

private:
    QTreeView* m_tree;
};

/// A tree without header, frame or decoration, all of whose look comes from its delegate.
QTreeView* MakeBareTree(const char* name, QWidget* parent);
