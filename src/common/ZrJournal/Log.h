#pragma once

#include "base/Export.h"

#include <fmt/core.h>
#include <source_location>
#include <string_view>
#include <type_traits>

namespace zr {

enum class LogLevel { Trace, Debug, Info, Warn, Error, Critical };

/// A format, checked at compile time, and the place where it was written.
template <typename... Args>
struct LogFormat {
    consteval LogFormat(const char* format, std::source_location place = std::source_location::current())
        : text(format), signature(place.function_name()) {}

    fmt::format_string<const Args&...> text;
    const char* signature;
};

/// Writes " <tag> <function> <message>" to the client log, with secrets masked. Any thread.
///
///     constexpr zr::Logger kLog{"ZrDataCore"};
///     kLog.info("attach,index:{}", index);
class Logger {
public:
    constexpr explicit Logger(std::string_view tag) : m_tag(tag) {}

    /// Names the function itself, for a helper that logs on its caller's behalf.
    constexpr Logger in(std::string_view function) const {
        Logger named = *this;
        named.m_function = function;
        return named;
    }

    template <typename... Args>
    using Format = LogFormat<std::type_identity_t<Args>...>;

    template <typename... Args>
    void trace(Format<Args...> format, const Args&... args) const {
        write(LogLevel::Trace, format.signature, format.text, fmt::make_format_args(args...));
    }
    template <typename... Args>
    void debug(Format<Args...> format, const Args&... args) const {
        write(LogLevel::Debug, format.signature, format.text, fmt::make_format_args(args...));
    }
    template <typename... Args>
    void info(Format<Args...> format, const Args&... args) const {
        write(LogLevel::Info, format.signature, format.text, fmt::make_format_args(args...));
    }
    template <typename... Args>
    void warn(Format<Args...> format, const Args&... args) const {
        write(LogLevel::Warn, format.signature, format.text, fmt::make_format_args(args...));
    }
    template <typename... Args>
    void error(Format<Args...> format, const Args&... args) const {
        write(LogLevel::Error, format.signature, format.text, fmt::make_format_args(args...));
    }
    template <typename... Args>
    void critical(Format<Args...> format, const Args&... args) const {
        write(LogLevel::Critical, format.signature, format.text, fmt::make_format_args(args...));
    }

private:
    ZR_EXPORT void write(LogLevel level, const char* signature, fmt::string_view format, fmt::format_args args) const;

    std::string_view m_tag;
    std::string_view m_function;
};

} // namespace zr
