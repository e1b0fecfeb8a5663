#pragma once

#include <QLineEdit>

class BackPaintWidget;
class QPushButton;

/// A read-only field that opens a picker in a pop-up frame when it or its drop button is clicked.
/// The base of the device, date and time fields.
class PopupLineEdit : public QLineEdit {
    Q_OBJECT

public:
    virtual void ShowPopup();

protected:
    PopupLineEdit(const QString& buttonImage, bool keepOpenOnFocusLoss, QWidget* parent);

    /// Puts the picker into the frame, which then owns it. Call it once.
    void setPicker(QWidget* picker);
    BackPaintWidget* frame() const { return m_frame; }
    QPushButton* dropButton() const { return m_button; }

    void mousePressEvent(QMouseEvent* event) override;

private:
    BackPaintWidget* m_frame;
    QPushButton* m_button;
    QWidget* m_picker = nullptr;
};
