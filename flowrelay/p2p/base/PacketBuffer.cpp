#include "flowrelay/p2p/base/PacketBuffer.h"

#include <cstring>
#include <new>

namespace TRBBase {

std::uint8_t compactResize(packetBuffer& buffer, std::size_t capacity) {
    const std::size_t kept = buffer.data && buffer.readPosition < buffer.end ? buffer.unconsumed() : 0;
    if (capacity < kept)
        return 0xFF;
    std::unique_ptr<std::uint8_t[]> block(new (std::nothrow) std::uint8_t[capacity]);
    if (!block)
        return 0xFF;
    if (kept > 0)
        std::memcpy(block.get(), buffer.data.get() + buffer.readPosition, kept);
    buffer.data = std::move(block);
    buffer.end = kept;
    buffer.readPosition = 0;
    buffer.capacity = capacity;
    return 0;
}

} // namespace TRBBase
