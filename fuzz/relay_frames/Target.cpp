// The relay's byte stream: length-prefixed envelopes, cut at every point that the input's first byte chooses.
#include "flowrelay/io/MessageFraming.h"
#include "flowrelay/proto/RelayMessage.pb.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    const std::size_t piece = 1 + data[0] % 64;
    std::span<const std::uint8_t> bytes(data + 1, size - 1);
    TRB::MessageReader reader;
    relay::Envelope message;
    while (!bytes.empty()) {
        const auto now = bytes.first(std::min(piece, bytes.size()));
        reader.append(now);
        bytes = bytes.subspan(now.size());
        for (;;) {
            const auto result = reader.next(message);
            if (result == TRB::MessageReader::Result::Broken)
                return 0;
            if (result == TRB::MessageReader::Result::NeedMore)
                break;
            // What a reader does with a message: look at it and send it on.
            (void)TRB::frameMessage(message);
        }
    }
    return 0;
}
