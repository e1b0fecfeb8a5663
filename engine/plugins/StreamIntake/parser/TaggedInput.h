#pragma once

#include "base/Bytes.h"
#include "engine/plugins/StreamIntake/io/ISplitterIoInterface.h"

#include <optional>

namespace intake {

/// The whole size of an ID3v2 tag at the start of `head` (ID3v2.4 main structure, section 3.1: a 10-byte header whose
/// last four bytes hold the size in 7 bits each, most significant first); nothing when there is none.
std::optional<std::uint64_t> id3TagSize(zr::ByteView head);

/// An input as a demultiplexer sees it: from the first byte behind a tag in front of the file on.
class TaggedInput final : public ISplitterIoInterface {
public:
    TaggedInput() = default;
    explicit TaggedInput(ISplitterIoInterface& input) : m_input(&input) {}

    void setInput(ISplitterIoInterface& input) { m_input = &input; }
    void setShift(std::int64_t shift) { m_shift = shift; }

    QM2Result Read(std::span<std::uint8_t> into, std::size_t& bytesRead) override {
        return m_input->Read(into, bytesRead);
    }
    QM2Result Seek(SeekOrigin origin, std::int64_t offset) override {
        return m_input->Seek(origin, origin == SeekOrigin::Begin ? offset + m_shift : offset);
    }
    std::int64_t Tell() const override { return m_input->Tell() - m_shift; }
    std::int64_t EndPosition() const override {
        const std::int64_t end = m_input->EndPosition();
        return end > 0 ? end - m_shift : end;
    }

private:
    ISplitterIoInterface* m_input = nullptr;
    std::int64_t m_shift = 0;
};

} // namespace intake
