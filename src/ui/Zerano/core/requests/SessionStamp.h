#pragma once

#include <QDateTime>

#include <cstdint>
#include <string>

/// Tells one load of a tree from the next. A reply carries the stamp that its request started under.
struct SessionStamp {
    /// `format` is that of the local time in `text`.
    void renew(const char* format = "yyyy-MM-dd HH:mm:ss") {
        ++serial;
        text = QDateTime::currentDateTime().toString(QLatin1String(format)).toStdString();
    }
    bool operator==(const SessionStamp&) const = default;

    std::uint64_t serial = 0; ///< Two loads may start within the same second.
    std::string text;         ///< For the log.
};
