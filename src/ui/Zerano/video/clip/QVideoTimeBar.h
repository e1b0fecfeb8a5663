#pragma once

#include <QDateTime>
#include <QElapsedTimer>
#include <QWidget>

/// The thin progress bar of an event clip. A press on it asks for a seek.
class QVideoTimeBar : public QWidget {
    Q_OBJECT

public:
    explicit QVideoTimeBar(QWidget* parent);

    void SetTimeRange(const QDateTime& start, const QDateTime& end);
    void SetCurrentTime(const QDateTime& time);

signals:
    void signalCurrentPlaryTimeChange(const QDateTime& time);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QDateTime timeAt(int x) const;

    QDateTime m_start;
    QDateTime m_current;
    qint64 m_spanSeconds = 0;
    QElapsedTimer m_sinceToolTip;
};
