// Messages on a byte stream: a 4-byte big-endian length, then a relay::Envelope.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace relay {
class Envelope;
}

namespace TRB {

inline constexpr std::size_t kMaxMessageBytes = 4 << 20;

std::string frameMessage(const relay::Envelope& message);

/// Cuts incoming bytes into messages. Its memory follows the bytes received, never the length announced.
class MessageReader {
public:
    enum class Result { Message, NeedMore, Broken };

    void append(std::span<const std::uint8_t> bytes);
    /// Takes the next message. Nothing can be read from a stream once it is Broken.
    Result next(relay::Envelope& message);

private:
    std::vector<std::uint8_t> m_bytes;
    std::size_t m_consumed = 0;
};

} // namespace TRB
