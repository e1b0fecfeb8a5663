#pragma once

#include "engine/platform/PlatFile.h"

#include <span>

/// What the three kinds of stream have in common. Positions and lengths are -1 on failure.
class PlatStream {
public:
    virtual ~PlatStream() = default;

    virtual size_t read(std::span<std::byte> buffer) = 0;
    virtual size_t write(std::span<const std::byte> data) = 0;
    /// As PlatFileSeek.
    virtual int seek(PlatSeekOrigin origin, int64_t offset) = 0;
    virtual int64_t position() = 0;
    virtual int64_t length() = 0;
    virtual bool flush() = 0;
    virtual bool close() = 0;
};
