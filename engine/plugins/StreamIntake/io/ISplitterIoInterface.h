#pragma once

#include "engine/plugins/StreamIntake/base/SourceCodes.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace intake {

enum class SeekOrigin { Begin = 0, End = 1, Current = 2 };

/// The seekable bytes that a container demultiplexer reads: an input layer, or the store that one fills.
class ISplitterIoInterface {
public:
    virtual ~ISplitterIoInterface() = default;

    virtual QM2Result Read(std::span<std::uint8_t> into, std::size_t& bytesRead) = 0;
    virtual QM2Result Seek(SeekOrigin origin, std::int64_t offset) = 0;
    virtual std::int64_t Tell() const = 0;
    /// The length of the input; 0 or less when it is not known.
    virtual std::int64_t EndPosition() const = 0;
    virtual QM2Result Write(std::span<const std::uint8_t>) { return QM2_OK; }
};

} // namespace intake
