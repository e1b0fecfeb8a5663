#pragma once

#include "Footage.h"

/// Footage as the player reads it: records of a 16-byte little-endian header and a body.
namespace standin::records {

/// Four bytes, the lowest first.
std::string word(uint32_t value);
std::string record(uint8_t type, bool isKey, uint16_t durationMs, uint32_t timeMs, uint32_t sequence,
                   std::string_view body);

/// The video configuration, then the audio configuration if there is sound.
std::vector<std::string> configuration(const Footage& footage, uint32_t timeMs);
std::string frame(const Footage::Frame& frame, uint32_t timeMs, uint32_t sequence);
std::string endOfStream();

} // namespace standin::records
