#pragma once

#include <chrono>
#include <functional>

namespace test {

/// Long enough for an overloaded machine, far above what any condition takes there; only a failing test waits it out.
inline constexpr std::chrono::seconds kPatience = std::chrono::minutes(2);

/// Polls until the condition holds; false when it never did. In a Qt test, events are processed meanwhile.
[[nodiscard]] bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = kPatience);

/// What waitUntil does between two polls.
void setWaitHook(void (*hook)());

} // namespace test
