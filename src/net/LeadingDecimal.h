#pragma once

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <utility>

namespace zr {

/// The decimal number at the start of `text`, after any white space and sign; nothing unless there is one that fits.
template <class Number>
std::optional<Number> leadingDecimal(const char* text) {
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(text, &end, 10);
    if (end == text || errno == ERANGE || !std::in_range<Number>(value))
        return std::nullopt;
    return static_cast<Number>(value);
}

} // namespace zr
