/*
 * Shortens a buffer by finding where its opening eighth best recurs a little later, fading from
 * the one into the other and erasing the bytes between.
 */
#include "CatchUp.h"

#include <cstring>
#include <limits>

namespace {

constexpr size_t kSampleBytes = sizeof(int16_t);

int32_t sampleAt(const std::vector<uint8_t>& pcm, size_t offset) {
    int16_t sample = 0;
    std::memcpy(&sample, &pcm[offset], kSampleBytes);
    return sample;
}

/// How unlike the first `length` bytes the ones at `offset` are, by their first channel.
int64_t difference(const std::vector<uint8_t>& pcm, size_t offset, size_t length, size_t frameBytes) {
    int64_t sum = 0;
    for (size_t at = 0; at < length; at += frameBytes)
        sum += std::abs(sampleAt(pcm, at) - sampleAt(pcm, offset + at));
    return sum;
}

} // namespace

void shortenForCatchUp(std::vector<uint8_t>& pcm, const audio::Format& format) {
    const size_t frameBytes = format.frameBytes();
    // Counted in whole frames: 4000 bytes in 4-byte frames give 500. Fewer than eight frames give
    // 0, and the sound is left alone.
    const size_t eighth = pcm.size() / frameBytes / 8 * frameBytes;
    if (format.bitsPerSample != 8 * kSampleBytes || eighth == 0)
        return;

    // The longest of equally good cuts wins, so silence goes fastest.
    size_t cut = 0;
    int64_t least = std::numeric_limits<int64_t>::max();
    // Tries offsets from 1000 down to 500 in that example, and stops early at a perfect match.
    for (size_t offset = 2 * eighth; offset >= eighth && least > 0; offset -= frameBytes) {
        if (const int64_t found = difference(pcm, offset, eighth, frameBytes); found < least) {
            least = found;
            cut = offset;
        }
    }

    for (size_t at = 0; at < eighth; at += kSampleBytes) {
        const int64_t from = sampleAt(pcm, at), to = sampleAt(pcm, cut + at);
        // The weight of the later place grows from 0 at the start to a half at byte 250 of 500.
        const auto mixed = static_cast<int16_t>(from + (to - from) * int64_t(at) / int64_t(eighth));
        std::memcpy(&pcm[at], &mixed, kSampleBytes);
    }
    // What follows the erased part is what followed the matched place, so the wave runs on. A cut
    // of 1000 leaves 3000 of 4000 bytes.
    pcm.erase(pcm.begin() + eighth, pcm.begin() + eighth + cut);
}
