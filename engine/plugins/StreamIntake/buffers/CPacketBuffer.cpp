/*
 * Carries an input's bytes from one writer to one reader through fixed chunks that travel between
 * two queues. Write, or RequestWrite followed by CommitWrite, fills the front of m_free; a full or
 * marked chunk moves to m_filled, where Read finds it by position, and recycling returns it to the
 * back of m_free. Initialise must succeed before bytes can pass. One mutex guards the queues,
 * positions and state, and the private helpers expect the caller to hold it.
 */
#include "CPacketBuffer.h"

#include "base/Locked.h"

#include <algorithm>
#include <new>
#include <utility>

namespace intake {
namespace {

constexpr std::size_t kLowFreeChunks = 2;
// Counted from the start of the oldest chunk: with 1000-byte chunks, one that starts at 0 may go
// once the reader reaches 5000.
constexpr std::int64_t kChunksKeptBehindReader = 5;

std::int64_t moved(std::int64_t position, SeekOrigin origin, std::int64_t offset) {
    return origin == SeekOrigin::Begin ? offset : origin == SeekOrigin::Current ? position + offset : position;
}

} // namespace

// The positions are left alone, so initialising again without Discard goes on at the old ones.
// Without memory the state falls back to Created and both queues stay empty, so reads and writes
// are refused.
QM2Result CPacketBuffer::Initialise(std::size_t chunkCount, std::size_t chunkSize) {
    const std::lock_guard lock(m_mutex);
    m_free.clear();
    m_filled.clear();
    m_memory.reset(new (std::nothrow) std::uint8_t[chunkCount * chunkSize]);
    m_state = m_memory ? State::Ready : State::Created;
    if (!m_memory)
        return QERR_NO_MEMORY;
    m_chunkSize = chunkSize;
    for (std::size_t i = 0; i < chunkCount; ++i)
        m_free.push_back({m_memory.get() + i * chunkSize});
    return QM2_OK;
}

void CPacketBuffer::Discard() {
    const std::lock_guard lock(m_mutex);
    m_state = State::Discarded;
    m_readPos = m_writePos = m_endPos = 0;
    m_free.clear();
    m_filled.clear();
    m_memory.reset();
    // A Write waiting for a free chunk wakes, finds the state no longer Ready and returns
    // QERR_ABORTED.
    m_chunkFreed.notify_all();
}

void CPacketBuffer::Reset() {
    const std::lock_guard lock(m_mutex);
    freeAllChunks();
}

void CPacketBuffer::ResetWritePos(SeekOrigin origin, std::int64_t offset) {
    const std::lock_guard lock(m_mutex);
    m_writePos = moved(m_writePos, origin, offset);
    freeAllChunks();
}

QM2Result CPacketBuffer::Read(std::span<std::uint8_t> into, std::size_t& bytesRead) {
    const std::lock_guard lock(m_mutex);
    bytesRead = 0;
    if (into.empty() || m_state != State::Ready)
        return !into.empty() && m_state == State::EndRead ? QERR_HTTP_EOF : QERR_UNKNOWN;

    // An end position of 0 means that none is set; the input then ends only with a chunk marked
    // last.
    const auto atEnd = [this] { return m_state == State::EndRead || (m_endPos != 0 && m_readPos >= m_endPos); };
    while (bytesRead < into.size() && !atEnd()) {
        const Chunk* chunk = chunkAt(m_readPos);
        if (!chunk)
            break;
        const std::int64_t limit = m_endPos != 0 ? std::min(m_endPos, chunk->end()) : chunk->end();
        // The limit lies beyond the read position, because atEnd and chunkAt have ruled out the
        // rest. With 1000-byte chunks, a read of 300 at 900 copies 100 here and 200 from the next
        // chunk; if that one is not published yet, the call ends with 100 bytes and
        // QERR_HTTP_DATA_NOT_READY.
        const auto count = std::min(static_cast<std::size_t>(limit - m_readPos), into.size() - bytesRead);
        std::copy_n(chunk->data + (m_readPos - chunk->start), count, into.data() + bytesRead);
        bytesRead += count;
        m_readPos += static_cast<std::int64_t>(count);
        if (chunk->last && m_readPos == chunk->end())
            m_state = State::EndRead;
    }
    recycleBehindReader();

    // Bytes copied up to the end count as success; QERR_HTTP_EOF comes with the next call, which
    // copies none.
    if (atEnd())
        return bytesRead == 0 ? QERR_HTTP_EOF : QM2_OK;
    return bytesRead < into.size() ? QERR_HTTP_DATA_NOT_READY : QM2_OK;
}

QM2Result CPacketBuffer::Seek(SeekOrigin origin, std::int64_t offset) {
    const std::lock_guard lock(m_mutex);
    const std::int64_t before = std::exchange(m_readPos, moved(m_readPos, origin, offset));
    if (m_state == State::EndRead && m_readPos < before)
        m_state = State::Ready;
    return QM2_OK;
}

std::int64_t CPacketBuffer::Tell() const {
    return zr::copyLocked(m_mutex, m_readPos);
}

std::int64_t CPacketBuffer::EndPosition() const {
    return zr::copyLocked(m_mutex, m_endPos);
}

QM2Result CPacketBuffer::Write(std::span<const std::uint8_t> bytes) {
    std::unique_lock lock(m_mutex);
    if (m_state != State::Ready || bytes.empty())
        return QERR_UNKNOWN;
    while (!bytes.empty()) {
        // Waiting releases the mutex, which lets Read run and recycle chunks; a writer that kept
        // it would block the reader it depends on.
        m_chunkFreed.wait(lock, [this] { return m_state != State::Ready || !m_free.empty(); });
        if (m_state != State::Ready)
            return QERR_ABORTED;
        const auto target = room();
        const auto count = std::min(target.size(), bytes.size());
        std::copy_n(bytes.data(), count, target.data());
        advanceWrite(count);
        bytes = bytes.subspan(count);
    }
    return QM2_OK;
}

QM2Result CPacketBuffer::RequestWrite(std::span<std::uint8_t>& target) {
    const std::lock_guard lock(m_mutex);
    target = {};
    if (m_state != State::Ready)
        return QERR_UNKNOWN;
    // Seek moves the reader without recycling, so chunks it left behind may still be waiting to be
    // freed here.
    if (m_free.empty())
        recycleBehindReader();
    if (m_free.empty())
        return QERR_HTTP_DATA_NOT_READY;
    target = room();
    m_roomRequested = true;
    return QM2_OK;
}

QM2Result CPacketBuffer::CommitWrite(std::size_t length) {
    const std::lock_guard lock(m_mutex);
    if (m_state != State::Ready)
        return QERR_UNKNOWN;
    // Any commit uses up the request, even an empty or refused one, so each needs its own
    // RequestWrite.
    const bool requested = std::exchange(m_roomRequested, false);
    if (length == 0)
        return QM2_OK;
    if (!requested || m_free.empty() || length > room().size())
        return QM2_ERR_INVALID_PARAM;
    advanceWrite(length);
    return QM2_OK;
}

void CPacketBuffer::MarkChunk(bool last) {
    const std::lock_guard lock(m_mutex);
    if (m_state != State::Ready)
        return;
    if (!m_free.empty() && m_free.front().filled != 0)
        publishChunk();
    // Input that ends exactly on a chunk boundary leaves nothing partly filled, so the mark goes
    // to the newest chunk already published.
    if (last && !m_filled.empty())
        m_filled.back().last = true;
}

std::int64_t CPacketBuffer::WritePos() const {
    return zr::copyLocked(m_mutex, m_writePos);
}

void CPacketBuffer::SetWritePos(std::int64_t position) {
    const std::lock_guard lock(m_mutex);
    // A chunk holds consecutive bytes only.
    if (position != m_writePos && !m_free.empty() && m_free.front().filled != 0)
        publishChunk();
    m_writePos = position;
}

void CPacketBuffer::SetEndPos(std::int64_t position) {
    const std::lock_guard lock(m_mutex);
    m_endPos = position;
}

void CPacketBuffer::SetHold(bool hold) {
    const std::lock_guard lock(m_mutex);
    m_hold = hold;
}

std::int64_t CPacketBuffer::ReadableBytes() const {
    const std::lock_guard lock(m_mutex);
    // Measures from the oldest chunk to the newest, gaps included. After the write position was
    // set back, the newest may end before the oldest starts, hence the floor of 0.
    return m_filled.empty() ? 0 : std::max<std::int64_t>(m_filled.back().end() - m_filled.front().start, 0);
}

bool CPacketBuffer::IsDataMissing() const {
    const std::lock_guard lock(m_mutex);
    // The chunk being filled holds bytes too, which a reader waits for rather than fetching them again.
    const bool filling = !m_free.empty() && m_free.front().filled != 0;
    const std::int64_t heldFrom = !m_filled.empty() ? m_filled.front().start
                                  : filling         ? m_free.front().start
                                                    : m_writePos;
    // With 1000-byte chunks and a write position of 5000, a reader at 6000 still waits for the
    // writer, while one at 6001 counts as missing.
    return m_readPos < heldFrom || m_readPos - m_writePos > static_cast<std::int64_t>(m_chunkSize);
}

std::span<std::uint8_t> CPacketBuffer::room() {
    Chunk& chunk = m_free.front();
    return {chunk.data + chunk.filled, m_chunkSize - chunk.filled};
}

// The start is taken with the first byte, so an empty chunk follows SetWritePos. Publishing as
// soon as a chunk is full means the front of m_free has room whenever it exists, which keeps the
// loop in Write advancing.
void CPacketBuffer::advanceWrite(std::size_t length) {
    Chunk& chunk = m_free.front();
    if (chunk.filled == 0)
        chunk.start = m_writePos;
    chunk.filled += length;
    m_writePos += static_cast<std::int64_t>(length);
    if (chunk.filled == m_chunkSize)
        publishChunk();
}

void CPacketBuffer::publishChunk() {
    m_filled.push_back(m_free.front());
    m_free.pop_front();
    // Room handed out earlier lies in the chunk that has just become readable, so a late commit
    // must be refused.
    m_roomRequested = false;
}

void CPacketBuffer::recycleBehindReader() {
    const std::int64_t margin = kChunksKeptBehindReader * static_cast<std::int64_t>(m_chunkSize);
    while (!m_hold && m_free.size() <= kLowFreeChunks && !m_filled.empty() &&
           m_readPos - m_filled.front().start >= margin) {
        // Added at the back, so that a partly filled front stays the write target. The loop stops
        // once three chunks are free.
        m_free.push_back({m_filled.front().data});
        m_filled.pop_front();
    }
    m_chunkFreed.notify_all();
}

void CPacketBuffer::freeAllChunks() {
    m_free.insert(m_free.end(), m_filled.begin(), m_filled.end());
    m_filled.clear();
    // Only the memory pointer survives, so bytes in the partly filled chunk are dropped as well.
    for (Chunk& chunk : m_free)
        chunk = {chunk.data};
    m_roomRequested = false;
    if (m_state == State::EndRead)
        m_state = State::Ready;
    m_chunkFreed.notify_all();
}

const CPacketBuffer::Chunk* CPacketBuffer::chunkAt(std::int64_t position) const {
    if (m_filled.empty())
        return nullptr;
    const auto holds = [position](const Chunk& chunk) { return chunk.start <= position && position < chunk.end(); };
    // Full chunks in sequence are the usual case, and need no search.
    const auto guess = static_cast<std::size_t>(position - m_filled.front().start) / m_chunkSize;
    if (guess < m_filled.size() && holds(m_filled[guess]))
        return &m_filled[guess];
    const auto found = std::ranges::find_if(m_filled, holds);
    return found == m_filled.end() ? nullptr : &*found;
}

} // namespace intake
