#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace intake {

/// A source's pool of frame packets, carved one after the other from large blocks so that no frame costs an
/// allocation. A block is used again as soon as all its packets are gone, and its memory is touched only as it fills.
///
/// Not thread-safe: the source takes and drops packets under its lock. The pool must outlive its packets.
class CPktBuffer {
    struct Block;
    struct Release {
        void operator()(Block* block) const;
    };

public:
    static constexpr std::size_t kDefaultBlockSize = 0x100000;

    /// Owns its bytes until it is destroyed. Empty when the pool had no room.
    class Packet {
    public:
        explicit operator bool() const { return m_block != nullptr; }
        std::span<std::uint8_t> bytes() const { return m_bytes; }

    private:
        friend class CPktBuffer;
        std::unique_ptr<Block, Release> m_block;
        std::span<std::uint8_t> m_bytes;
    };

    /// A `blockLimit` of 0 lets the pool grow as needed.
    explicit CPktBuffer(std::size_t blockSize = kDefaultBlockSize, std::size_t blockLimit = 0);
    ~CPktBuffer();

    /// A packet larger than the block size gets a block of its own size.
    Packet Alloc(std::size_t size);
    Packet AllocCopy(std::span<const std::uint8_t> bytes);

    std::size_t blockCount() const { return m_blocks.size(); }

private:
    Block* blockWithRoom(std::size_t size);

    std::size_t m_blockSize;
    std::size_t m_blockLimit;
    std::vector<std::unique_ptr<Block>> m_blocks;
    Block* m_current = nullptr;
};

} // namespace intake
