#pragma once

#include "src/ui/Zerano/home/rows/RowDelegate.h"

#include <QPersistentModelIndex>
#include <QWidget>

#include <vector>

/// The rows of the organisation picker, whose view shows ModelStore through a filter.
class DelegateSelectOrg : public TreeDelegate {
    Q_OBJECT

public:
    using TreeDelegate::TreeDelegate;

signals:
    void signalSelectThis(const QModelIndex& index);

private:
    int rowHeight(const QModelIndex&) const override { return 30; }
    void paintRow(QPainter& painter, const Row& row) const override;
    bool isClickable(const Row&, QPoint) const override { return true; }
    void onRelease(const Row& row, const QMouseEvent& event) override;
    void onDoubleClick(const Row& row, const QMouseEvent& event) override;
};

/// The tree of organisations, without their devices, for a `WgtPopup`. A double click picks one and closes the host.
class WgtSelectOrg : public QWidget {
    Q_OBJECT

public:
    explicit WgtSelectOrg(QWidget* host);

signals:
    /// The index is ModelStore's.
    void signalChangeOrg(const QModelIndex& organization);

private:
    void connectTree(QTreeView* tree);

    /// The folders that the user opened here whose children are still coming, by ModelStore's index. The hub
    /// says whenever a node's children come in, whoever asked for them; only these folders open on that news,
    /// so that a folder stays as the user left it whenever the main tree's loading ends.
    std::vector<QPersistentModelIndex> m_opening;
};
