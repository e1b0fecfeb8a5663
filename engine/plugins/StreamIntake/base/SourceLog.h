#pragma once

#include <cstdint>

namespace intake {

/// The low 32 bits of an address, which some lines show to tell objects apart.
inline unsigned logAddress(const void* address) {
    return static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(address));
}

/// The log of one splitter and all that it makes; each has a level of its own. Secrets in the text are masked.
class SourceLog {
public:
    static constexpr int kSilent = -1;
    static constexpr int kErrors = 0;
    static constexpr int kNormal = 1;
    static constexpr int kVerbose = 2;

    explicit SourceLog(int level = kSilent) : m_level(level) {}

    int level() const { return m_level; }

    [[gnu::format(printf, 2, 3)]] void error(const char* format, ...) const;
    [[gnu::format(printf, 2, 3)]] void info(const char* format, ...) const;
    [[gnu::format(printf, 2, 3)]] void verbose(const char* format, ...) const;

private:
    int m_level;
};

} // namespace intake
