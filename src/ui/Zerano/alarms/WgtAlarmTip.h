#pragma once

#include "src/core/ZrLedger/LedgerRecords.h"

#include <QTimer>
#include <QWidget>

#include <functional>

class QLabel;

/// The small pop-up that slides in at the top right of the screen for one alarm, and closes itself about six seconds
/// later. A newer alarm's pop-up takes its place. GUI thread only.
class WgtAlarmTip : public QWidget {
    Q_OBJECT

public:
    /// Whole seconds of the wall clock.
    using Clock = std::function<qint64()>;

    explicit WgtAlarmTip(QWidget* parent = nullptr, Clock secondsNow = wallClockSeconds);

    void SetTimeText(const QString& text);
    /// The whole message, which is cut to fit.
    void SetDeviceName(const QString& message);
    void SetAlarmType(int type);
    /// Without a cloud service a click asks for the notice that says so, not for the clip.
    void SetServiceFlag(bool hasService) { m_hasService = hasService; }
    /// Also completes the record from the cloud and stores it, in the background and whether or not the pop-up is
    /// still there; that ends with ZrDataCore::FinishAlarm().
    void SetAlarmInfo(const StruAlarmMsgInfo& alarm);

    void ShowAnimated();

signals:
    // Connect to these with Qt::QueuedConnection: the pop-up may be deleted while a handler runs a modal window.
    void signalPlayEventVideo(const QString& start, const QString& end, const QString& deviceId,
                              const QString& deviceName, int alarmType);
    void signalShowNoServiceWnd(const QString& deviceName, int alarmType);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    static qint64 wallClockSeconds();
    void checkLifetime();

    QLabel* m_icon;
    QLabel* m_time;
    QLabel* m_message;
    StruAlarmMsgInfo m_alarm;
    Clock m_secondsNow;
    QTimer m_lifeTimer;
    const qint64 m_createdSeconds;
    bool m_hasService = true;
};
