#pragma once

#include "src/ui/Zerano/home/rows/RowDelegate.h"

#include <QTimer>

/// The rows of the organisation tree. A click acts only once it is clear that it began no double click.
class DelegateStore : public TreeDelegate {
    Q_OBJECT

public:
    explicit DelegateStore(QTreeView* tree);

signals:
    void signalSelectThis(const QModelIndex& index);
    /// For a device list that was never filled, and for a recorder without channels.
    void signalGetDeviceList(const QModelIndex& index);
    void signalDeviceNodeDoubleCllick(const QModelIndex& index);
    void signalStoreNodeDoubleClick(const QModelIndex& index);

private:
    int rowHeight(const QModelIndex&) const override { return 30; }
    void paintRow(QPainter& painter, const Row& row) const override;
    bool isClickable(const Row& row, QPoint point) const override;
    void onPress(const Row& row, const QMouseEvent& event) override;
    void onDoubleClick(const Row& row, const QMouseEvent& event) override;
    void slotSingleClicked();

    QTimer m_clickTimer;
    QPersistentModelIndex m_pressed;
};
