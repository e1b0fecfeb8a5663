#pragma once

#include "adapters/audio/Input.h"

#include <speex/speex_echo.h>
#include <vector>

namespace TRB {

/// Removes from a mono microphone what it picks up from the speakers, with SpeexDSP. What the speakers play comes from
/// the sound server, so it is at the microphone's rate, after the volume control, and includes every tile and program.
/// One thread at a time.
class EchoCanceller {
public:
    /// Open the microphone first: then each block of the speakers' sound is at least as new as its echo. Null when the
    /// speakers cannot be listened to.
    static std::unique_ptr<EchoCanceller> open(const audio::Format& format, size_t blockSamples);

    EchoCanceller(std::unique_ptr<audio::Input> speakers, const audio::Format& format, size_t blockSamples);

    /// Takes each block of the microphone in turn. While the speakers' sound is late, blocks pass unchanged.
    void clean(std::span<int16_t> block);

private:
    bool catchUp();

    const std::unique_ptr<audio::Input> m_speakers;
    const std::unique_ptr<SpeexEchoState, decltype(&speex_echo_state_destroy)> m_filter;
    std::vector<int16_t> m_played;
    std::vector<int16_t> m_cleaned;
    size_t m_blocksOwed = 0; ///< by the speakers, to be level with the microphone
};

} // namespace TRB
