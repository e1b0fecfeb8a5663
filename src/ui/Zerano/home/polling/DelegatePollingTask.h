#pragma once

#include "src/ui/Zerano/home/rows/RowDelegate.h"

/// The rows of the polling plans: a heading that folds, the plans, and their cameras.
class DelegatePollingTask : public TreeDelegate {
    Q_OBJECT

public:
    using TreeDelegate::TreeDelegate;

private:
    int rowHeight(const QModelIndex& index) const override;
    void paintRow(QPainter& painter, const Row& row) const override;
    bool isClickable(const Row& row, QPoint point) const override;
    void onRelease(const Row& row, const QMouseEvent& event) override;
};
