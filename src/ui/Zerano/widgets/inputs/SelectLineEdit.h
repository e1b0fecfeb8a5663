#pragma once

#include "PopupLineEdit.h"

#include <QModelIndex>

/// What a `SelectLineEdit` needs of its picker. The real one shows the device tree, which lies above this library.
class DevicePicker : public QWidget {
    Q_OBJECT

public:
    using QWidget::QWidget;
    virtual void HideSelectAllBox() = 0;

signals:
    void signalSelectDevice(const QModelIndex& index);
    void signalAllSelectDevice();
};

/// A field for choosing one device, or all. Its text is left to whoever listens to the choice.
class SelectLineEdit : public PopupLineEdit {
    Q_OBJECT

public:
    /// Takes the ownership of `picker`.
    SelectLineEdit(DevicePicker* picker, QWidget* parent);
    void HideSelectAllBox();

signals:
    void signalSelectDevice(const QModelIndex& index);
    void signalSelectAllDevice();

private:
    DevicePicker* m_devicePicker;
};
