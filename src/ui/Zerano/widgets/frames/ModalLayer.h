#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QPixmap>
#include <QTimer>

#include <chrono>

/// A window that dims its parent window and shows one widget in the middle. See `DlgModalBase`. For the window's
/// thread only.
class ModalLayer : public QDialog {
    Q_OBJECT

public:
    /// Covers the parent as it now stands. The layer stays above it, follows it and keeps its keyboard until it is
    /// closed.
    void ShowOverParent();

    /// How long the layer goes on asking for the keyboard when it is shown, when the parent becomes active and when a
    /// window opened from it closes, while the window manager has not given it yet.
    void SetKeyboardPatience(std::chrono::milliseconds patience) { m_keyboardPatience = patience; }

    bool eventFilter(QObject* watched, QEvent* event) override;

protected:
    ModalLayer(QWidget* parent, bool closeOnClickOutside);
    void setContent(QWidget* content);

    bool event(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void coverParent();
    bool isCoveredByALaterLayer() const;
    void claimKeyboard();
    void askForKeyboard();
    bool holdsKeyboard() const;
    bool keyboardChosenElsewhere() const;

    bool m_bCloseOnClickOutside;
    QWidget* m_content = nullptr;
    /// Without a compositor nothing shines through, so the layer dims a still picture of its parent.
    QPixmap m_backdrop;
    /// Which of the layers shown so far this one was, the last time it was shown.
    quint64 m_shownOrder = 0;
    QTimer m_askAgain;
    QElapsedTimer m_claimedFor;
    std::chrono::milliseconds m_keyboardPatience;
};
