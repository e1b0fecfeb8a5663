/*
 * Packs footage into the byte records that go to the player. record() lays out the header for all
 * of them, and the other functions choose its type and fields. Nothing is kept between calls, so
 * the caller supplies times and sequence numbers.
 */
#include "StreamRecords.h"

namespace standin::records {

namespace {

enum Type : uint8_t { kAudioFrame = 1, kVideoFrame = 2, kAudioConfig = 3, kVideoConfig = 4, kEndOfStream = 200 };

} // namespace

// The conversion to char keeps the low eight bits: 0x01020304 gives the bytes 04 03 02 01.
std::string word(uint32_t value) {
    return {char(value), char(value >> 8), char(value >> 16), char(value >> 24)};
}

std::string record(uint8_t type, bool isKey, uint16_t durationMs, uint32_t timeMs, uint32_t sequence,
                   std::string_view body) {
    // The first word holds the type in its lowest byte, the key flag in bit 8 and the duration in
    // the upper half: a video key frame of 40 ms gives 0x00280102. The size leaves out the header.
    return (word(type | uint32_t(isKey) << 8 | uint32_t(durationMs) << 16) + word(uint32_t(body.size())) +
            word(timeMs) + word(sequence))
        .append(body);
}

std::vector<std::string> configuration(const Footage& footage, uint32_t timeMs) {
    const Track* sound = footage.sound();
    // Both codecs stand in both records: the first tells the player whether to wait for a second.
    const std::string codecs = word(footage.video().codec) + word(sound ? sound->codec : 0);
    std::vector result{record(kVideoConfig, false, 0, timeMs, 0, codecs + footage.video().config)};
    if (sound)
        result.push_back(record(kAudioConfig, false, 0, timeMs, 0, codecs + sound->config));
    return result;
}

std::string frame(const Footage::Frame& frame, uint32_t timeMs, uint32_t sequence) {
    return record(frame.isSound ? kAudioFrame : kVideoFrame, frame.isKey, uint16_t(frame.durationMs), timeMs, sequence,
                  frame.data);
}

std::string endOfStream() {
    return record(kEndOfStream, false, 0, 0, 0, {});
}

} // namespace standin::records
