#pragma once

#include "Log.h"

#include <QString>
#include <fmt/format.h>

/// Lets a QString be a log argument.
template <>
struct fmt::formatter<QString> : fmt::formatter<fmt::string_view> {
    auto format(const QString& text, format_context& context) const {
        return formatter<string_view>::format(text.toStdString(), context);
    }
};
