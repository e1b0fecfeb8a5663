#pragma once

#include "FileStream.h"

#include <array>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

/// A file that a background thread writes, so that its producer waits for the disk only when three buffers
/// are full. After a failed write it refuses everything, and close reports that.
class WriterStream final : public PlatStream {
public:
    explicit WriterStream(int descriptor);
    ~WriterStream() override { close(); }

    size_t read(std::span<std::byte>) override { return 0; }
    size_t write(std::span<const std::byte> data) override;
    int seek(PlatSeekOrigin origin, int64_t offset) override;
    int64_t position() override { return m_position; }
    int64_t length() override { return drain() ? m_file.length() : -1; }
    bool flush() override { return drain() && m_file.flush(); }
    bool close() override;

private:
    static constexpr size_t kBufferBytes = 128 * 1024;
    static constexpr size_t kBufferCount = 3;

    /// Gives the buffer being filled to the thread and waits until at most `pending` are left with it.
    bool handOver(size_t pending);
    bool drain() { return handOver(0); }
    bool hasFailed();
    void run();

    FileStream m_file;
    int64_t m_position = 0;

    // The thread owns the buffers from m_written up to m_handedOver; the producer fills the next one.
    std::array<std::vector<std::byte>, kBufferCount> m_buffers;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    size_t m_handedOver = 0;
    size_t m_written = 0;
    bool m_failed = false;
    bool m_closing = false;

    std::thread m_thread;
};
