#pragma once

#include <QLineEdit>

class QPushButton;

/// A read-only number that is stepped with two small buttons or the mouse wheel.
class ZrNumberEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit ZrNumberEdit(QWidget* parent = nullptr);

    /// The bounds limit stepping only; neither call clamps the value.
    void SetRange(int maximum, int minimum);
    void SetValue(int value);

signals:
    void signalValueChanged(int value);

protected:
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QPushButton* makeStepButton(const char* name, int step);

    int m_maximum = 0;
    int m_minimum = 0;
    int m_value = 0;
    QPushButton* m_increase;
    QPushButton* m_decrease;
};
