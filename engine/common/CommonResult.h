#pragma once

/// Results of the common utilities.
inline constexpr int kCommonOk = 0;
inline constexpr int kCommonRefused = 1;
inline constexpr int kCommonBadArgument = 2;
inline constexpr int kCommonNoMemory = 3;
inline constexpr int kCommonNotReady = 5;

/// The text and file helpers number these three differently.
inline constexpr int kTextMalformed = 3;
inline constexpr int kTextNoMemory = 4;
inline constexpr int kTextDoesNotFit = 9;
