// The record streams of the transport, through every parser that reads them: the first byte picks the parser and
// whether the stream is live, the rest is the stream.
#include "engine/plugins/StreamIntake/base/Factories.h"
#include "engine/plugins/StreamIntake/parser/IBaseParser.h"
#include "engine/plugins/StreamIntake/parser/ParserOpenParam.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

using intake::ParserType;

// The order is part of the input format: moving an entry changes which parser an existing input
// reaches.
constexpr std::array kParsers{ParserType::LiveView,   ParserType::LiveRtp,       ParserType::RecordView,
                              ParserType::Highlights, ParserType::DrmRecordView, ParserType::SdCardData};
constexpr int kMostFrames = 4096;

// Moves 10 ms at each reading, so the 100 ms open timeout can run out after some ten readings
// without any waiting. It is not reset between inputs.
std::uint32_t g_nowMs = 0;
std::uint32_t fakeNow() {
    return g_nowMs += 10;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    // The modulus takes the whole byte, live bit included: 0x80 is 128, and 128 % 6 = 2 gives
    // RecordView, live.
    auto parser = intake::CreateParser(kParsers[data[0] % kParsers.size()]);
    intake::ParserOpenParam param;
    param.now = fakeNow;
    param.live = (data[0] & 0x80) != 0;
    param.openTimeoutMs = 100;
    if (!parser || parser->Initialization(param) != QM2_OK)
        return 0;
    std::span<const std::uint8_t> rest(data + 1, size - 1);
    while (!rest.empty()) {
        const std::span<std::uint8_t> room = parser->writeBuffer();
        const std::size_t count = std::min(room.size(), rest.size());
        // A parser without room takes nothing off the rest, so the loop would never end.
        if (count == 0)
            break;
        std::memcpy(room.data(), rest.data(), count);
        parser->commit(count);
        rest = rest.subspan(count);
    }
    parser->Flush();
    if (parser->Open() != QM2_OK)
        return 0;
    intake::ParsedFrame frame;
    // The bound stops an input from which the parser keeps giving frames.
    for (int frames = 0; frames < kMostFrames && parser->ReadFrame(frame) == QM2_OK; ++frames) {
    }
    return 0;
}
