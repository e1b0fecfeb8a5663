#include "TalkChannel.h"

#include "engine/include/QM2FourCC.h"
#include "flowrelay/include/FlowRelay.h"
#include "src/ui/Zerano/player/PlayerLog.h"

#include <map>
#include <utility>

using namespace TRB;

namespace {

const std::map<int, TalkFormat> kTalkFormats = {
    {TalkChannel::kAac, {.codec = fourcc::kAac, .sampleRate = 48000}},
    {TalkChannel::kG726, {.codec = fourcc::kG726, .sampleRate = 16000}},
    {TalkChannel::kG711ALaw, {.codec = fourcc::kG711A, .sampleRate = 8000}},
    {TalkChannel::kG711MuLaw, {.codec = fourcc::kG711U, .sampleRate = 8000}},
};

constexpr int kRelayTalkStarted = 1;

} // namespace

bool TalkChannel::initAudioBuffer(int codecKind, AudioOutputHandle output) {
    const std::lock_guard lock(m_mutex);
    if (!m_output)
        m_output = output;
    if (m_buffer)
        return true;

    const auto format = kTalkFormats.find(codecKind);
    if (format == kTalkFormats.end()) {
        kLog.error("initAudioBuffer : {}", -1);
        return false;
    }
    m_buffer.reset(KX_audio_buffer_init(format->second.sampleRate, format->second.codec, nullptr));
    if (!m_buffer) {
        kLog.error("KX_audio_buffer_init fail,_hAudioBuffer is nullptr");
        return false;
    }
    KX_audio_buffer_set_recorder_config(m_buffer.get(), kRecorderProcessingMode, &kProcessingForTalk);
    kLog.info("initAudioBuffer : {}", 0);
    return true;
}

bool TalkChannel::hasAudioBuffer() const {
    const std::lock_guard lock(m_mutex);
    return m_buffer != nullptr;
}

void TalkChannel::forgetOutput() {
    const std::lock_guard lock(m_mutex);
    if (!std::exchange(m_output, nullptr) || !m_talking)
        return;
    KX_audio_buffer_stop(m_buffer.get());
    KX_audio_buffer_start(m_buffer.get(), nullptr, nullptr);
}

void TalkChannel::uninitAudioBuffer() {
    const std::lock_guard lock(m_mutex);
    if (m_talking)
        detachAndStop();
    m_buffer.reset();
}

bool TalkChannel::beginAudioTalking(bool skipAddCheck, std::function<void()> onLost) {
    const std::lock_guard lock(m_mutex);
    if (!m_buffer)
        kLog.error("_hAudioBuffer is nullptr");
    if (!m_link.isOpen())
        kLog.error("mFlowRelayHandle is nullptr");
    if (!m_buffer || !m_link.isOpen())
        return false;

    KX_audio_buffer_set_loss_callback(m_buffer.get(), std::move(onLost));
    const int started = KX_audio_buffer_start(m_buffer.get(), nullptr, m_output);
    kLog.info("beginAudioTalkingStart : {}", started);
    if (started != 0)
        return false;

    m_talking = true;
    const int added = KX_player_add_audiobuffer(m_link.handle(), m_buffer.get());
    if (skipAddCheck)
        return true;
    kLog.info("beginAudioTalkingAddBuffer : {}", added);
    if (added != kRelayTalkStarted)
        detachAndStop();
    return m_talking;
}

bool TalkChannel::endAudioTalking() {
    const std::lock_guard lock(m_mutex);
    if (!m_buffer)
        return false;
    detachAndStop();
    return m_link.isOpen();
}

int TalkChannel::getTalkDecibel() const {
    const std::lock_guard lock(m_mutex);
    return m_buffer ? KX_audio_buffer_get_recorder_audio_decibel(m_buffer.get()) : 0;
}

void TalkChannel::detachAndStop() {
    KX_player_remove_audiobuffer(m_link.handle());
    const int stopped = KX_audio_buffer_stop(m_buffer.get());
    kLog.info("endAudioTalking : {}", stopped);
    m_talking = false;
}
