#pragma once

#include "src/ui/Zerano/home/rows/RowDelegate.h"

class Thumbnails;

/// The rows of the follow list: a heading, the groups, and their cameras as cards or as lines, as the data hub's
/// follow view mode says.
class DelegateFollow : public TreeDelegate {
    Q_OBJECT

public:
    explicit DelegateFollow(QTreeView* tree);

signals:
    void signalPlayDevice(const QString& deviceId);
    /// The view mode was switched on this group's row.
    void signalChangeViewMode(const QModelIndex& group);
    void signalShowRightBtnMune(const QModelIndex& device, int top);

private:
    int rowHeight(const QModelIndex& index) const override;
    void paintRow(QPainter& painter, const Row& row) const override;
    bool isClickable(const Row& row, QPoint point) const override;
    QString toolTip(const Row& row, QPoint point) const override;
    void onPress(const Row& row, const QMouseEvent& event) override;
    void onRelease(const Row& row, const QMouseEvent& event) override;

    void paintDevice(QPainter& painter, const Row& row) const;
    void switchViewMode(const QModelIndex& group);

    Thumbnails* m_thumbnails;
};
