#pragma once

#include <QDialog>
#include <QMovie>
#include <QTimer>

class QLabel;

/// A modal spinner with a text, which the user cannot dismiss from the keyboard.
class ZrDlgWaiting : public QDialog {
    Q_OBJECT

public:
    /// A dialog that `parent` owns; set its text and time-out before it starts.
    explicit ZrDlgWaiting(QWidget* parent);
    /// A dialog without owner, placed over the middle of `centerOn`.
    ZrDlgWaiting(const QString& text, int timeoutMs, QWidget* centerOn);

    void SetText(const QString& text);
    void SetText(const QString& text, int timeoutMs);

    /// Returns on `StopWaiting` or after the time-out.
    void StartWaiting();
    void StopWaiting();

signals:
    void signalTimeout();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void slotTimeout();

    QLabel* m_action;
    QMovie m_movie;
    QTimer m_timer;
};
