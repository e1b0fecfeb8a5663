#pragma once

#include "src/ui/Zerano/home/rows/RowDelegate.h"

#include <QHeaderView>

class QCheckBox;

/// The header of the table of cameras to add, with a box that ticks every row.
class HeaderViewLanAdd : public QHeaderView {
    Q_OBJECT

public:
    explicit HeaderViewLanAdd(QWidget* parent);
    QCheckBox* checkAllBox() const { return m_checkAll; }

private:
    QCheckBox* m_checkAll;
};

/// Its cells. The first of a row holds the row's tick.
class DelegateLanAddDevice : public RowDelegate {
    Q_OBJECT

public:
    static constexpr int kRowHeight = 40;

    explicit DelegateLanAddDevice(QAbstractItemView* table);

private:
    int rowHeight(const QModelIndex&) const override { return kRowHeight; }
    void paintRow(QPainter& painter, const Row& cell) const override;
    bool isClickable(const Row& cell, QPoint point) const override;
    void onRelease(const Row& cell, const QMouseEvent& event) override;

    QAbstractItemModel* m_model;
};
