#pragma once

#include "PlatStream.h"

#include <array>
#include <deque>

/// A stream over the caller's buffer, or over chunks of its own that are added, never moved, as it grows.
class MemoryStream final : public PlatStream {
public:
    MemoryStream() = default;
    explicit MemoryStream(std::span<std::byte> buffer) : m_fixed(buffer), m_length(buffer.size()) {}

    size_t read(std::span<std::byte> buffer) override;
    size_t write(std::span<const std::byte> data) override;
    int seek(PlatSeekOrigin origin, int64_t offset) override;
    int64_t position() override { return static_cast<int64_t>(m_position); }
    int64_t length() override { return static_cast<int64_t>(m_length); }
    bool flush() override { return true; }
    bool close() override { return true; }

private:
    static constexpr size_t kChunkBytes = 16384;

    /// Takes up to `wanted` contiguous bytes at the position. Empty at the end of the caller's buffer.
    std::span<std::byte> advance(size_t wanted);

    std::span<std::byte> m_fixed;
    std::deque<std::array<std::byte, kChunkBytes>> m_chunks;
    size_t m_length = 0;
    size_t m_position = 0;
};
