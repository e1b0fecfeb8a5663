#pragma once

#include <QSlider>

/// A stepped horizontal slider that jumps to the clicked step and marks the steps not yet reached with dots.
class SensitivitySlider : public QSlider {
    Q_OBJECT

public:
    explicit SensitivitySlider(QWidget* parent = nullptr);
    void SetDotSize(int pixels);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int m_dotSize = 10;
};
