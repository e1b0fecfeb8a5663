#pragma once

#include "src/ui/Zerano/devices/ZrTypes.h"
#include "src/ui/Zerano/widgets/frames/TitledPanel.h"

#include <QFutureWatcher>

class QCalendarDateTimeEdit;
class QCalendarTimeEdit;

/// The form that asks for a clip's start and length, checks that something was recorded then, and starts the download
/// on the playback tile.
class WgtVideoDownload : public TitledPanel {
    Q_OBJECT

public:
    explicit WgtVideoDownload(QWidget* parent);

    /// In the camera's time zone.
    void SetStartTime(const QDateTime& time);

private:
    QWidget* buildFields();
    void slotSaveTolocal();
    void finishCheck();

    QCalendarDateTimeEdit* m_start;
    QCalendarTimeEdit* m_duration;
    ZrInt64 m_clipStartMs = 0;
    ZrInt64 m_clipEndMs = 0;
    QFutureWatcher<bool> m_check;
};
