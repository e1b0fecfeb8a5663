#pragma once

#include <QWidget>

/// The page with the cameras that the user follows.
class WgtFollow : public QWidget {
    Q_OBJECT

public:
    explicit WgtFollow(QWidget* parent);
};
