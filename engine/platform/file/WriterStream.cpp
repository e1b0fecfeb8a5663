/*
 * Passes buffers round a ring to a thread that writes them in order. Two counters only grow: their
 * difference is the number of buffers pending, and each modulo the ring size gives a slot. After a
 * drain nothing is pending, so the calling thread may use the file itself.
 */
#include "WriterStream.h"

#include "base/Locked.h"

#include <algorithm>

WriterStream::WriterStream(int descriptor) : m_file(descriptor), m_thread([this] { run(); }) {}

size_t WriterStream::write(std::span<const std::byte> data) {
    // Too large for a buffer, so it is written directly, after a drain that keeps the bytes in
    // order.
    if (data.size() > kBufferBytes) {
        const size_t written = drain() ? m_file.write(data) : 0;
        m_position += static_cast<int64_t>(written);
        const std::lock_guard lock(m_mutex);
        m_failed |= written != data.size();
        return written;
    }
    if (hasFailed())
        return 0;
    // Allowing two pending buffers leaves the third slot free to fill. With 100000 bytes buffered,
    // 40000 more would exceed 131072 and cause a handover.
    if (m_buffers[m_handedOver % kBufferCount].size() + data.size() > kBufferBytes && !handOver(kBufferCount - 1))
        return 0;
    auto& buffer = m_buffers[m_handedOver % kBufferCount];
    buffer.reserve(kBufferBytes);
    buffer.insert(buffer.end(), data.begin(), data.end());
    m_position += static_cast<int64_t>(data.size());
    return data.size();
}

int WriterStream::seek(PlatSeekOrigin origin, int64_t offset) {
    if (!drain() || m_file.seek(origin, offset) != 0)
        return -1;
    m_position = m_file.position();
    return 0;
}

bool WriterStream::close() {
    if (!m_thread.joinable())
        return false;
    // Must come before `m_closing`, since the thread returns on that flag even with buffers
    // pending.
    const bool flushed = flush();
    {
        const std::lock_guard lock(m_mutex);
        m_closing = true;
    }
    m_changed.notify_all();
    m_thread.join();
    return m_file.close() && flushed;
}

bool WriterStream::handOver(size_t pending) {
    std::unique_lock lock(m_mutex);
    ++m_handedOver;
    m_changed.notify_all();
    m_changed.wait(lock, [&] { return m_handedOver - m_written <= pending; });
    return !m_failed;
}

bool WriterStream::hasFailed() {
    return zr::copyLocked(m_mutex, m_failed);
}

void WriterStream::run() {
    std::unique_lock lock(m_mutex);
    while (true) {
        m_changed.wait(lock, [this] { return m_closing || m_written < m_handedOver; });
        if (m_closing)
            return;
        auto& buffer = m_buffers[m_written % kBufferCount];
        // After a failure buffers are still counted off, unwritten, so that a waiting producer
        // wakes.
        const bool skip = m_failed;
        lock.unlock();
        const bool complete = !skip && m_file.write(buffer) == buffer.size();
        buffer.clear();
        lock.lock();
        m_failed |= !complete;
        ++m_written;
        m_changed.notify_all();
    }
}
