#include "CameraClock.h"

#include "src/ui/Zerano/settings/manager/MgrPcSetting.h"

namespace {

constexpr int kSecondsPerHour = 3600;

int cameraOffsetSeconds() {
    return MgrPcSetting::instance()->GetUtcOffsetHours() * kSecondsPerHour;
}

} // namespace

namespace zr {

QDateTime cameraTime(qint64 secondsSinceEpoch) {
    return QDateTime::fromSecsSinceEpoch(secondsSinceEpoch, Qt::OffsetFromUTC, cameraOffsetSeconds());
}

QDateTime cameraNow() {
    return cameraTime(QDateTime::currentSecsSinceEpoch());
}

qint64 cameraSeconds(const QDate& date, const QTime& time) {
    return QDateTime(date, time, Qt::OffsetFromUTC, cameraOffsetSeconds()).toSecsSinceEpoch();
}

} // namespace zr
