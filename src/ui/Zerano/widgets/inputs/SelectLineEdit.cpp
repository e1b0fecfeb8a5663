/*
 * Wires a device picker into the pop-up field: either kind of choice closes the frame and goes on
 * to the field's own listeners.
 */
#include "SelectLineEdit.h"

#include "src/ui/Zerano/widgets/frames/BackPaintWidget.h"

SelectLineEdit::SelectLineEdit(DevicePicker* picker, QWidget* parent)
    : PopupLineEdit(":/Zerano/Assets/Image/combobox_normal.png", false, parent), m_devicePicker(picker) {
    frame()->setObjectName("selectDevWidget");
    setPicker(picker);
    // Slots run in the order of connection, so the frame is hidden before listeners hear of the
    // choice.
    connect(picker, &DevicePicker::signalSelectDevice, frame(), &QWidget::hide);
    connect(picker, &DevicePicker::signalSelectDevice, this, &SelectLineEdit::signalSelectDevice);
    connect(picker, &DevicePicker::signalAllSelectDevice, frame(), &QWidget::hide);
    connect(picker, &DevicePicker::signalAllSelectDevice, this, &SelectLineEdit::signalSelectAllDevice);
}

void SelectLineEdit::HideSelectAllBox() {
    m_devicePicker->HideSelectAllBox();
}
