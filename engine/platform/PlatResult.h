#pragma once

/// Results of the event, mutex, semaphore and thread operations.
inline constexpr int kPlatOk = 0;
inline constexpr int kPlatFailed = 1; ///< also a wait that timed out
inline constexpr int kPlatBadArgument = 2;
