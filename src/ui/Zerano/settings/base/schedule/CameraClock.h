#pragma once

#include <QDateTime>

// Schedules are kept in the camera's time: this computer's offset from UTC in whole hours, which the settings
// manager takes for the camera's.

namespace zr {

QDateTime cameraTime(qint64 secondsSinceEpoch);
QDateTime cameraNow();
/// Seconds since the epoch of that date and time of day in the camera's time.
qint64 cameraSeconds(const QDate& date, const QTime& time);

} // namespace zr
