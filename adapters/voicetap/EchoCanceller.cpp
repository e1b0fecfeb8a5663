#include "EchoCanceller.h"

#include <algorithm>

namespace TRB {
namespace {

using namespace std::chrono_literals;

/// The longest echo that is removed: the devices' delays, and the room's.
constexpr auto kEchoTail = 300ms;
constexpr auto kPatience = 200ms;

} // namespace

std::unique_ptr<EchoCanceller> EchoCanceller::open(const audio::Format& format, size_t blockSamples) {
    auto speakers = audio::Input::openSpeakers(format);
    return speakers ? std::make_unique<EchoCanceller>(std::move(speakers), format, blockSamples) : nullptr;
}

EchoCanceller::EchoCanceller(std::unique_ptr<audio::Input> speakers, const audio::Format& format, size_t blockSamples)
    : m_speakers(std::move(speakers)),
      m_filter(speex_echo_state_init(blockSamples, format.bytesFor(kEchoTail) / format.frameBytes()),
               speex_echo_state_destroy),
      m_played(blockSamples), m_cleaned(blockSamples) {
    auto rate = static_cast<int>(format.sampleRate);
    speex_echo_ctl(m_filter.get(), SPEEX_ECHO_SET_SAMPLING_RATE, &rate);
}

void EchoCanceller::clean(std::span<int16_t> block) {
    if (!catchUp())
        return;
    speex_echo_cancellation(m_filter.get(), block.data(), m_played.data(), m_cleaned.data());
    std::ranges::copy(m_cleaned, block.begin());
}

/// Reads up to the block that belongs to the microphone's latest. Speakers that have stalled are waited for only once.
bool EchoCanceller::catchUp() {
    const auto limit = m_blocksOwed++ == 0 ? kPatience : 0ms;
    while (m_blocksOwed > 0 && m_speakers->read(audio::bytesOf(m_played), limit) == audio::Input::Status::Filled)
        --m_blocksOwed;
    return m_blocksOwed == 0;
}

} // namespace TRB
