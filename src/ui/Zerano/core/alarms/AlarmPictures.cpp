#include "AlarmPictures.h"

#include "AlarmCloud.h"

#include <QFile>

AlarmPictures::AlarmPictures(ModelAlarmMsg& model) : m_model(model) {
    connect(&model, &ModelAlarmMsg::signalAlarmAdded, this, [this](const ALARMMSG_ITEM_INFO& item) {
        item.picturePath.isEmpty() ? resolve(item.info) : download(item.info, item.picturePath);
    });
}

void AlarmPictures::resolve(const StruAlarmMsgInfo& alarm) {
    m_requests.start([alarm] { return zr::alarms::resolveEvent(alarm, zr::alarms::RegionChoice::AtAlarmTime); },
                     [this](const std::optional<StruAlarmMsgInfo>& completed) {
                         if (!completed)
                             return;
                         if (const QString path = m_model.CompleteAlarmMsg(*completed); !path.isEmpty())
                             download(*completed, path);
                     });
}

void AlarmPictures::download(const StruAlarmMsgInfo& alarm, const QString& path) {
    m_requests.start([alarm, file = path.toStdString()] { return zr::alarms::downloadThumbnail(alarm, file); },
                     [this, path](bool) {
                         // The page was turned meanwhile, and nobody would delete the file.
                         if (!m_model.ShowsPicture(path))
                             QFile::remove(path);
                         emit signalPictureFetched();
                     });
}
