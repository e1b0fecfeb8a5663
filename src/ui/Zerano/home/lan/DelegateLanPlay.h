#pragma once

#include "src/ui/Zerano/home/rows/RowDelegate.h"

struct LAN_PLAY_ITEM;

/// The LAN cameras, by their addresses: two cards to a row or one line each, as the model says.
class DelegateLanPlay : public RowDelegate {
    Q_OBJECT

public:
    using RowDelegate::RowDelegate;

signals:
    /// The item belongs to the model: copy it before anything else runs.
    void signalPlayDevice(const LAN_PLAY_ITEM& camera);

private:
    int rowHeight(const QModelIndex& index) const override;
    void paintRow(QPainter& painter, const Row& row) const override;
    bool isClickable(const Row& row, QPoint point) const override;
    void onRelease(const Row& row, const QMouseEvent& event) override;
};
