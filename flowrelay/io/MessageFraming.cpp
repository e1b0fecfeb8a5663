/*
 * Frames messages for a byte stream and cuts them out again: append() collects bytes, next() takes
 * one whole message at a time, and a partial one stays until more bytes arrive.
 */
#include "MessageFraming.h"

#include "base/ByteReader.h"
#include "flowrelay/proto/RelayMessage.pb.h"

namespace TRB {
namespace {
constexpr std::size_t kLengthBytes = 4;
}

std::string frameMessage(const relay::Envelope& message) {
    const std::size_t size = message.ByteSizeLong();
    // Highest byte first: a size of 300 becomes 0, 0, 1, 44.
    std::string frame{char(size >> 24), char(size >> 16), char(size >> 8), char(size)};
    message.AppendToString(&frame);
    return frame;
}

void MessageReader::append(std::span<const std::uint8_t> bytes) {
    // Consumed bytes are dropped here and not in next(), so a run of small messages costs one
    // move.
    m_bytes.erase(m_bytes.begin(), m_bytes.begin() + std::ptrdiff_t(m_consumed));
    m_consumed = 0;
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
}

MessageReader::Result MessageReader::next(relay::Envelope& message) {
    zr::ByteReader reader(zr::ByteView(m_bytes).subspan(m_consumed));
    const std::size_t size = reader.u32be();
    if (size > kMaxMessageBytes)
        return Result::Broken;
    const auto body = reader.bytes(size);
    // One check covers both reads, a cut length as well as a cut body; m_consumed is untouched, so
    // the next call starts over at the length.
    if (!reader.ok())
        return Result::NeedMore;
    if (!message.ParseFromArray(body.data(), int(size)))
        return Result::Broken;
    m_consumed += kLengthBytes + size;
    return Result::Message;
}

} // namespace TRB
