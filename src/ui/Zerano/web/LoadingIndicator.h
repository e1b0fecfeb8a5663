#pragma once

#include <QLabel>
#include <QMovie>
#include <QTimer>

/// The spinner over the middle of its parent while a page loads, with the time limit for that load.
class LoadingIndicator : public QLabel {
    Q_OBJECT

public:
    static constexpr std::chrono::seconds kLoadTimeout{20};

    explicit LoadingIndicator(QWidget* parent);

    void SetTimeout(std::chrono::milliseconds timeout) { m_timer.setInterval(timeout); }
    void Start();
    void StartWithoutTimeout();
    void Stop();

    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    /// The indicator has stopped by then.
    void signalTimeout();

private:
    void center();

    QMovie m_movie;
    QTimer m_timer;
};
