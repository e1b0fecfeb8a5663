/*
 * Converts between seconds since the epoch and the camera's date and time; the offset is asked of
 * the settings manager on each conversion, so a changed offset applies from the next call on.
 */
#include "CameraClock.h"

#include "src/ui/Zerano/settings/manager/MgrPcSetting.h"

namespace {

int cameraOffsetSeconds() {
    return MgrPcSetting::instance()->GetUtcOffsetSeconds();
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
