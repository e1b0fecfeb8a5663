#pragma once

#include <QTimer>
#include <QWidget>

class QLabel;

/// A child widget that can take the whole screen and come back. Escape brings it back, as a passing hint says.
/// The switch makes it a window of its own, so native descendants may get new window ids.
class WgtFullScreenHelper : public QWidget {
    Q_OBJECT

public:
    explicit WgtFullScreenHelper(QWidget* parent = nullptr);

    void EnterFullScreen();
    /// Does nothing unless the widget is full screen.
    virtual void ExitFullScreen();
    /// Whether it is out of its parent. The window manager may report another state for a while after the switch.
    bool IsFullScreen() const { return m_fullScreen; }

    bool eventFilter(QObject* watched, QEvent* event) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool m_fullScreen = false;
    Qt::WindowFlags m_savedFlags;
    QRect m_savedGeometry;
    QLabel* m_hint;
    QTimer m_hintTimer;
};
