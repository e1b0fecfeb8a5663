/*
 * Hands out packets by advancing an offset through shared blocks and counting the live packets in
 * each. Alloc picks a block through blockWithRoom and makes it current; a packet's destruction
 * runs Release, which rewinds the block when its last packet goes.
 */
#include "CPktBuffer.h"

#include <algorithm>

namespace intake {

struct CPktBuffer::Block {
    explicit Block(std::size_t bytes) : data(std::make_unique_for_overwrite<std::uint8_t[]>(bytes)), size(bytes) {}

    std::unique_ptr<std::uint8_t[]> data;
    std::size_t size;
    std::size_t used = 0;
    std::size_t livePackets = 0;
};

void CPktBuffer::Release::operator()(Block* block) const {
    // Acts as the packet's deleter but frees nothing, since the pool owns the block.
    if (--block->livePackets == 0)
        block->used = 0;
}

CPktBuffer::CPktBuffer(std::size_t blockSize, std::size_t blockLimit)
    : m_blockSize(blockSize), m_blockLimit(blockLimit) {}

// Defined here because destroying the blocks needs the complete Block type.
CPktBuffer::~CPktBuffer() = default;

CPktBuffer::Packet CPktBuffer::Alloc(std::size_t size) {
    Packet packet;
    Block* block = blockWithRoom(size);
    if (!block)
        return packet;
    m_current = block;
    packet.m_bytes = {block->data.get() + block->used, size};
    packet.m_block.reset(block);
    block->used += size;
    ++block->livePackets;
    return packet;
}

CPktBuffer::Packet CPktBuffer::AllocCopy(std::span<const std::uint8_t> bytes) {
    Packet packet = Alloc(bytes.size());
    if (packet)
        std::ranges::copy(bytes, packet.bytes().begin());
    return packet;
}

CPktBuffer::Block* CPktBuffer::blockWithRoom(std::size_t size) {
    // With 1048576-byte blocks, a packet of 700000 leaves 348576, so one of 400000 moves on to
    // another block.
    if (m_current && m_current->size - m_current->used >= size)
        return m_current;

    std::unique_ptr<Block>* tooSmall = nullptr;
    for (auto& block : m_blocks) {
        if (block->livePackets != 0)
            continue;
        if (block->size >= size)
            return block.get();
        tooSmall = &block;
    }
    // Replacing an idle block adds none, so it is allowed even at the limit.
    if (!tooSmall && m_blockLimit != 0 && m_blocks.size() >= m_blockLimit)
        return nullptr;

    // Replacing an idle block keeps a stream of ever larger frames from piling up blocks.
    auto& slot = tooSmall ? *tooSmall : m_blocks.emplace_back();
    slot = std::make_unique<Block>(std::max(size, m_blockSize));
    return slot.get();
}

} // namespace intake
