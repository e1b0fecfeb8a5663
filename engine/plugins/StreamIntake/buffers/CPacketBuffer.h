#pragma once

#include "engine/plugins/StreamIntake/io/ISplitterIoInterface.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

namespace intake {

/// A window of an input's bytes in a fixed set of chunks. The source writes the input into it in order and a
/// demultiplexer reads it back at any position that is still held. A chunk becomes readable when it is full or marked,
/// and is recycled once the reader has left it well behind.
///
/// Thread-safe, for one writer and one reader.
class CPacketBuffer final : public ISplitterIoInterface {
public:
    QM2Result Initialise(std::size_t chunkCount, std::size_t chunkSize);
    /// Frees the memory and ends a waiting Write.
    void Discard();
    /// Frees every chunk; the positions stay.
    void Reset();
    void ResetWritePos(SeekOrigin origin, std::int64_t offset);

    /// QERR_HTTP_DATA_NOT_READY when only `bytesRead` of the bytes are there yet; QERR_HTTP_EOF at the end.
    QM2Result Read(std::span<std::uint8_t> into, std::size_t& bytesRead) override;
    /// Moves the read position, also beyond what was written. Seeking from the end does nothing.
    QM2Result Seek(SeekOrigin origin, std::int64_t offset) override;
    std::int64_t Tell() const override;
    std::int64_t EndPosition() const override;
    /// Waits for free chunks until everything is written.
    QM2Result Write(std::span<const std::uint8_t> bytes) override;

    /// Room for writing in place; QERR_HTTP_DATA_NOT_READY while no chunk is free. Holds no lock afterwards.
    QM2Result RequestWrite(std::span<std::uint8_t>& room);
    /// Fails when the room was not requested, or was taken back by a Reset.
    QM2Result CommitWrite(std::size_t length);
    /// Makes the partly filled chunk readable; `last` says that the input ends with it.
    void MarkChunk(bool last);

    std::int64_t WritePos() const;
    void SetWritePos(std::int64_t position);
    void SetEndPos(std::int64_t position);
    /// While held, no chunk is recycled.
    void SetHold(bool hold);

    std::int64_t ReadableBytes() const;
    /// Whether the read position lies where going on writing will not soon reach it.
    bool IsDataMissing() const;

private:
    enum class State { Created, Ready, EndRead, Discarded };
    struct Chunk {
        std::uint8_t* data = nullptr;
        std::int64_t start = 0;
        std::size_t filled = 0;
        bool last = false;

        std::int64_t end() const { return start + static_cast<std::int64_t>(filled); }
    };

    std::span<std::uint8_t> room();
    void advanceWrite(std::size_t length);
    void publishChunk();
    void recycleBehindReader();
    void freeAllChunks();
    const Chunk* chunkAt(std::int64_t position) const;

    mutable std::mutex m_mutex;
    std::condition_variable m_chunkFreed;
    State m_state = State::Created;
    std::unique_ptr<std::uint8_t[]> m_memory;
    std::size_t m_chunkSize = 0;
    std::deque<Chunk> m_free; ///< The first one is being filled.
    std::deque<Chunk> m_filled;
    std::int64_t m_readPos = 0;
    std::int64_t m_writePos = 0;
    std::int64_t m_endPos = 0;
    bool m_hold = false;
    bool m_roomRequested = false;
};

} // namespace intake
