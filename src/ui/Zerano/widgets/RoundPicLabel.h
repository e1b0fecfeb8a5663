#pragma once

#include <QLabel>

/// A label that shows its picture clipped to a circle.
class RoundPicLabel : public QLabel {
    Q_OBJECT

public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent* event) override;
};
