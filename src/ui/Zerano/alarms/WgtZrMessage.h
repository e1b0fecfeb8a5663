#pragma once

#include <QFrame>

class WgtAlarmMsg;

/// The main window's message page, whose one tab is the alarm list. Build it after ZrDataCore::Initialize().
class WgtZrMessage : public QFrame {
    Q_OBJECT

public:
    explicit WgtZrMessage(QWidget* parent);

    /// Searches again, with the conditions last entered.
    void RefreshAlarmMsg();

signals:
    void signalPlayBackVideo(const QString& start, const QString& end, const QString& deviceId,
                             const QString& deviceName, int alarmType);
    void signalShowNoServiceWnd(const QString& deviceName, int alarmType);

private:
    WgtAlarmMsg* m_alarms;
};
