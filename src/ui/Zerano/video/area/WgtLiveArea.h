#pragma once

#include <QWidget>

/// The strip under the grid in live view: the current camera's name, and the grid sizes.
class WgtLiveArea : public QWidget {
    Q_OBJECT

public:
    explicit WgtLiveArea(QWidget* parent);
};
