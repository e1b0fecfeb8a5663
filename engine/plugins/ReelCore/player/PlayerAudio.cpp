/*
 * Routes a player's sound either to one real device output or to a built-in silent one, which also
 * stands in while no device is open. Volume and settings are remembered here, so they survive a
 * change of device and reach the next one. One mutex guards the choice of output and the
 * remembered volume.
 */
#include "PlayerAudio.h"

#include <cinttypes>

#include "base/Locked.h"

#include "engine/plugins/ReelCore/audio/CQM2WINCEAUDIOOUTPUT.h"
#include "engine/plugins/ReelCore/support/Log.h"

namespace {

constexpr QM2ConfigId kDeviceSettings[] = {
    QM2_CFG_COMMON_AUDIO_OUTPUT_SETTING, QM2_CFG_COMMON_STB_MODEL,      QM2_CFG_COMMON_AUDIO_INIT_PARAM,
    QM2_CFG_COMMON_IOS_IS_DUPLEX_TALK,   QM2_CFG_COMMON_FORWARD_FACTOR,
};

} // namespace

// Does not lock, so callers must already hold m_mutex, which is not recursive.
CQM2AudioOutput& PlayerAudio::current() {
    return m_pAudioOutputDefault && !m_silent ? *m_pAudioOutputDefault : m_silentOutput;
}

QM2Result PlayerAudio::OpenDevice(const QM2AudioInfo& info) {
    close();
    auto output = std::make_unique<CQM2WINCEAUDIOOUTPUT>();
    // Runs without the mutex, so other calls are served by the silent output meanwhile. On failure
    // no device is left, since the old one is already closed.
    if (const QM2Result result = output->Initialize(info, m_manager, m_clock); result != QM2_OK)
        return result;

    const std::lock_guard lock(m_mutex);
    // Replay and handover share one lock, so a concurrent SetConfig is either replayed here or
    // sent to the new device.
    m_settings.replay(kDeviceSettings, [&](const QM2Setting& setting) { output->SetConfig(setting); });
    output->SetVolume(m_volume);
    m_pAudioOutputDefault = std::move(output);
    return QM2_OK;
}

void PlayerAudio::close() {
    const std::lock_guard lock(m_mutex);
    m_pAudioOutputDefault.reset();
}

void PlayerAudio::selectSilent(bool silent) {
    const std::lock_guard lock(m_mutex);
    // Stops the outgoing output first; once m_silent changes, current() no longer reaches the
    // device.
    if (silent)
        current().Stop();
    m_silent = silent;
}

bool PlayerAudio::isDeviceInUse() {
    const std::lock_guard lock(m_mutex);
    return &current() != &m_silentOutput;
}

QM2Result PlayerAudio::play() {
    const std::lock_guard lock(m_mutex);
    return current().Play();
}

QM2Result PlayerAudio::pause() {
    const std::lock_guard lock(m_mutex);
    return current().Pause();
}

QM2Result PlayerAudio::stop() {
    const std::lock_guard lock(m_mutex);
    return current().Stop();
}

QM2Result PlayerAudio::StopDevice() {
    const std::lock_guard lock(m_mutex);
    PLAYER_LOG("StopDevice in,m_pAudioOutputDefault:0x%" PRIxPTR,
               reinterpret_cast<uintptr_t>(m_pAudioOutputDefault.get()));
    QM2Result result = QM2_OK;
    // Addresses the device even while silence is selected, unlike stop().
    if (m_pAudioOutputDefault) {
        PLAYER_LOG("begine m_pAudioOutputDefault->Stop()");
        result = m_pAudioOutputDefault->Stop();
        PLAYER_LOG("end m_pAudioOutputDefault->Stop()");
    }
    PLAYER_LOG("StopDevice out!");
    return result;
}

QM2Result PlayerAudio::SetStereoVolume(uint32_t left, uint32_t right) {
    // Left 30 and right 80 give 80. A value above kMaxVolume is refused before anything is stored.
    const uint32_t volume = std::max(left, right);
    if (volume > CQM2AudioOutput::kMaxVolume)
        return QM2_ERR_INVALID_PARAM;
    const std::lock_guard lock(m_mutex);
    m_volume = volume;
    return m_pAudioOutputDefault ? m_pAudioOutputDefault->SetVolume(volume) : QM2_OK;
}

uint32_t PlayerAudio::volume() {
    return zr::copyLocked(m_mutex, m_volume);
}

QM2Result PlayerAudio::SetConfig(const QM2Setting& setting) {
    const std::lock_guard lock(m_mutex);
    m_settings.keep(setting);
    return m_pAudioOutputDefault ? m_pAudioOutputDefault->SetConfig(setting) : QM2_OK;
}

QM2Result PlayerAudio::GetConfig(const QM2Query& query) {
    const std::lock_guard lock(m_mutex);
    if (query.id() != QM2_CFG_GET_AUDIO_OUTPUT)
        return current().GetConfig(query);
    // Answers null only when no device is open and silence is not selected.
    return query.answer(QM2_CFG_GET_AUDIO_OUTPUT, m_pAudioOutputDefault || m_silent ? &current() : nullptr);
}
