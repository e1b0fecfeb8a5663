/*
 * Measures a leading ID3v2 tag, so that reading can start behind it.
 */
#include "TaggedInput.h"

namespace intake {

std::optional<std::uint64_t> id3TagSize(zr::ByteView head) {
    constexpr std::size_t kHeaderSize = 10;
    if (head.size() < kHeaderSize || head[0] != 'I' || head[1] != 'D' || head[2] != '3')
        return std::nullopt;
    std::uint64_t size = 0;
    // Size bytes 0, 0, 2, 1 give 257, a tag of 267 bytes.
    for (std::size_t i = 6; i < kHeaderSize; ++i)
        size = size << 7 | (head[i] & 0x7Fu);
    return kHeaderSize + size;
}

} // namespace intake
