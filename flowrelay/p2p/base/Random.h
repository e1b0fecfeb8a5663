// Identifiers, channel and session keys, credentials and random delays, from the system's random source. Any thread.
// Where the system has no random source at all, they throw std::system_error.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace TRBBase {

/// `length` letters of the 64-letter identifier alphabet (no digits, "+" or "/").
std::string randomText(std::size_t length);
/// Four random bytes.
std::uint32_t randomNumber();

} // namespace TRBBase
