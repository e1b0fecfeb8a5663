#pragma once

#include "src/ui/Zerano/core/support/RequestQueue.h"
#include "src/ui/Zerano/models/ModelAlarmMsg.h"

/// Fetches the thumbnail of every alarm that is added to the alarm list, after looking up the event of one that has
/// none yet. GUI thread only.
class AlarmPictures : public QObject {
    Q_OBJECT

public:
    explicit AlarmPictures(ModelAlarmMsg& model);

signals:
    /// A download has ended, well or badly.
    void signalPictureFetched();

private:
    void resolve(const StruAlarmMsgInfo& alarm);
    void download(const StruAlarmMsgInfo& alarm, const QString& path);

    ModelAlarmMsg& m_model;
    RequestQueue m_requests{4};
};
