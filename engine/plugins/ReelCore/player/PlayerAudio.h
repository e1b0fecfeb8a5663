#pragma once

#include <memory>
#include <mutex>

#include "engine/include/CQM2AudioOutput.h"
#include "engine/plugins/ReelCore/support/SettingStore.h"

/// A player's audio output, whichever is selected, with the volume and the settings that every new
/// one has to be given. Any thread; none of its calls waits for a play step.
class PlayerAudio {
public:
    PlayerAudio(CQM2MediaOutputStreamMgr& manager, CMClock& clock) : m_manager(manager), m_clock(clock) {}

    /// Replaces the device output by a new one.
    QM2Result OpenDevice(const QM2AudioInfo& info);
    void close();
    void selectSilent(bool silent);
    /// Whether an output takes the sound from the queue.
    bool isDeviceInUse();

    /// The output's own answers, for the player to pass on.
    QM2Result play();
    QM2Result pause();
    QM2Result stop();
    /// Stops the output for good, as at the end of play.
    QM2Result StopDevice();

    /// The outputs have one volume for both sides; the louder side counts.
    QM2Result SetStereoVolume(uint32_t left, uint32_t right);
    uint32_t volume();

    QM2Result SetConfig(const QM2Setting& setting);
    QM2Result GetConfig(const QM2Query& query);

private:
    CQM2AudioOutput& current();

    CQM2MediaOutputStreamMgr& m_manager;
    CMClock& m_clock;
    SettingStore m_settings;

    std::mutex m_mutex;
    std::unique_ptr<CQM2AudioOutput> m_pAudioOutputDefault;
    CQM2VirtualAudioOutput m_silentOutput;
    bool m_silent = false;
    uint32_t m_volume = CQM2AudioOutput::kMaxVolume;
};
