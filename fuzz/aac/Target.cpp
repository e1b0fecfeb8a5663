// AAC as cameras send it: ADTS frames, or raw frames after an AudioSpecificConfig. The first byte chooses which;
// for raw frames the second gives the length of the config that follows.
#include "engine/plugins/SoundUnpack/aac/AacDec.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    aac::Bytes input(data + 1, size - 1);
    aac::AacStreamInfo info;
    if (data[0] & 1) {
        const std::size_t configBytes = std::min<std::size_t>(input[0] % 16, input.size() - 1);
        if (!aac::AacDecGetStreamInfo(input.subspan(1, configBytes), info))
            return 0;
        input = input.subspan(1 + configBytes);
    } else if (aac::AacProbeStream(input, info) != aac::ProbeResult::Ok) {
        return 0;
    }
    const auto decoder = aac::AacDecOpen(info, {});
    if (!decoder)
        return 0;
    std::vector<std::uint8_t> output(8 * 1024 * 2 * 2);
    for (int calls = 0; calls < 1000; ++calls) {
        const aac::AacDecResult result = aac::AacDecDecode(*decoder, input, output);
        if (result.used > input.size())
            __builtin_trap();
        input = input.subspan(result.used);
        if (result.status == aac::AacStatus::OutputFull)
            continue;
        if (result.used == 0 || input.empty())
            break;
    }
    return 0;
}
