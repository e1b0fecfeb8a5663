#pragma once

#include "src/ui/Zerano/devices/PlayTypes.h"

#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <string_view>

/// The round pop-up pad that steers a camera. A held direction is repeated every second.
class WgtPtz : public QWidget {
    Q_OBJECT

public:
    explicit WgtPtz(QWidget* parent);

    /// Set while the pad is open.
    bool GetShowFlag() const { return m_shown; }

signals:
    void signalChangePtz(PTZ_DIRECTION direction, bool pressed);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    PTZ_DIRECTION directionAt(QPoint point) const;
    void _CheckPoint(QPoint point, bool pressed);
    /// Tells the direction and the press state, in the log under the function's name.
    void announce(std::string_view function);

    const QPixmap m_background{":/Zerano/Assets/Image/ptz_main.png"};
    const QPixmap m_hub{":/Zerano/Assets/Image/ptz_center.png"};
    const QPixmap m_arrows{":/Zerano/Assets/Image/ptz_direction.png"};
    const QPoint m_centre;
    QTimer m_repeat;
    bool m_shown = false;
    PTZ_DIRECTION m_direction = PTZ_DIRECTION_NONE;
    bool m_pressed = false;
};
