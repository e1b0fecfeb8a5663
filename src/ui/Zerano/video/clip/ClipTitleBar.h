#pragma once

#include <QFrame>

#include <optional>

class QBoxLayout;
class QLabel;
class QPushButton;

/// The title bar of the two event windows: the kind of event, the camera's name and buttons. Dragging it moves the
/// window, as long as enough of that stays on the screen.
class ClipTitleBar : public QFrame {
    Q_OBJECT

public:
    explicit ClipTitleBar(QWidget* parent);

    void setTitle(const QString& title);
    void setEventType(int type);
    QPushButton* addButton(const char* name);

signals:
    void doubleClicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QBoxLayout* m_row;
    QLabel* m_icon;
    QLabel* m_title;
    std::optional<QPoint> m_grip; ///< where the pointer holds the window
};
