/*
 * Packs captured audio into talk messages and hands them to a sink through a shared gate.
 * Attaching installs a new gate and empties the old one. The capture callback holds its own
 * reference to the gate, so it may outlive the feed.
 */
#include "TalkFeed.h"

#include "adapters/voicetap/VoiceTap.h"
#include "flowrelay/proto/RelayMessage.pb.h"

namespace TRB {

void TalkFeed::attach(AudioBuffer& buffer, Sink sink) {
    const auto gate = std::make_shared<Gate>();
    gate->sink = std::move(sink);
    replaceGate(gate);
    buffer.setRecordCallback(
        [gate, format = buffer.format()](std::span<const std::uint8_t> data, std::uint32_t timeMs) {
            relay::Envelope message;
            relay::TalkFrame& frame = *message.mutable_talk_frame();
            frame.set_codec(format.codec);
            frame.set_sample_rate(std::uint32_t(format.sampleRate));
            frame.set_time_ms(timeMs);
            frame.set_data(data.data(), data.size());
            const std::lock_guard lock(gate->mutex);
            if (gate->sink)
                gate->sink(std::move(message));
        });
}

bool TalkFeed::detach() {
    return replaceGate(nullptr);
}

bool TalkFeed::replaceGate(std::shared_ptr<Gate> gate) {
    const std::lock_guard lock(m_mutex);
    const auto old = std::exchange(m_gate, std::move(gate));
    if (!old)
        return false;
    // Waits for a sink call under way; later frames find the sink empty. The sink itself must
    // therefore not attach or detach.
    const std::lock_guard gateLock(old->mutex);
    old->sink = nullptr;
    return true;
}

} // namespace TRB
