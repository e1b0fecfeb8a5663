#pragma once

#include "src/ui/Zerano/home/rows/RowDelegate.h"
#include "src/ui/Zerano/widgets/inputs/SelectLineEdit.h"

class QCheckBox;

/// The rows of the device picker.
class SelectDevDelegate : public TreeDelegate {
    Q_OBJECT

public:
    using TreeDelegate::TreeDelegate;

signals:
    void signalSelectDevice(const QModelIndex& index);

private:
    int rowHeight(const QModelIndex& index) const override;
    void paintRow(QPainter& painter, const Row& row) const override;
    bool isClickable(const Row& row, QPoint point) const override;
    void onRelease(const Row& row, const QMouseEvent& event) override;
};

/// Lets the user pick one device of the current store, or all. The index that it gives is ModelDevList's.
class WgtSelectDevice : public DevicePicker {
    Q_OBJECT

public:
    explicit WgtSelectDevice(QWidget* parent = nullptr);
    void HideSelectAllBox() override;

private:
    void slotSelectDevice(const QModelIndex& index);

    QCheckBox* m_allDevices;
};
