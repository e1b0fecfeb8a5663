#pragma once

#include <QDateTime>

#include <string>

inline constexpr const char* kAlarmTimeFormat = "yyyy-MM-dd HH:mm:ss";

inline QDateTime parseAlarmTime(const std::string& text) {
    return QDateTime::fromString(QString::fromStdString(text), kAlarmTimeFormat);
}
