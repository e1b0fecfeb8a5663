/*
 * Declares the stream that works directly on a file descriptor, without a buffer of its own, and
 * closes it on destruction.
 */
#pragma once

#include "PlatStream.h"

/// A plain file. It owns its descriptor.
class FileStream final : public PlatStream {
public:
    explicit FileStream(int descriptor) : m_descriptor(descriptor) {}
    // A copy would close the same descriptor a second time.
    FileStream(const FileStream&) = delete;
    ~FileStream() override { close(); }

    size_t read(std::span<std::byte> buffer) override;
    size_t write(std::span<const std::byte> data) override;
    int seek(PlatSeekOrigin origin, int64_t offset) override;
    int64_t position() override;
    int64_t length() override;
    bool flush() override;
    bool close() override;

private:
    int m_descriptor;
};
