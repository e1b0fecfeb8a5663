#pragma once

#include <condition_variable>
#include <thread>

#include "CMAudioSpeedChanger.h"
#include "adapters/audio/Output.h"
#include "engine/include/CQM2AudioOutput.h"
#include "engine/plugins/ReelCore/pacing/AudioQueue.h"

/// Plays the manager's audio queue on the speakers, from a thread of its own, and sets the clock
/// to the time of what is being heard. That makes sound the master of playback.
class CQM2WINCEAUDIOOUTPUT final : public CQM2AudioOutput {
public:
    ~CQM2WINCEAUDIOOUTPUT() override;

    QM2Result Initialize(const QM2AudioInfo& info, CQM2MediaOutputStreamMgr& manager, CMClock& clock) override;
    QM2Result Uninitialize() override;
    QM2Result Play() override;
    QM2Result Pause() override;
    QM2Result Stop() override;
    QM2Result SetVolume(uint32_t percent) override;
    QM2Result SetConfig(const QM2Setting& setting) override;
    QM2Result GetConfig(const QM2Query& query) override;

private:
    enum class Status { Closed, Stopped, Playing, Paused };

    void run();
    bool waitUntilPlaying();
    bool PlayOneFrame();
    bool takeUnit();
    void openDevice(const audio::Format& format);
    std::span<const uint8_t> atSpeed(float factor);
    void steerClock(float factor);
    void writeSilence();
    QM2Result copyPlayData(QM2PlayData& data);

    CQM2MediaOutputStreamMgr* m_manager = nullptr;
    CMClock* m_clock = nullptr;

    std::mutex m_mutex;
    std::condition_variable m_statusChanged;
    Status m_status = Status::Closed;
    std::unique_ptr<audio::Output> m_device; ///< Once the thread runs, only it replaces this.
    audio::Format m_format;
    uint32_t m_volume = kMaxVolume;
    float m_rate = 1;
    bool m_catchingUp = false; ///< A live source has more in store than it needs.
    AudioUnit m_unit;
    size_t m_playDataOffset = 0;
    CMAudioSpeedChanger m_speedChanger;
    std::vector<uint8_t> m_scratch;

    std::thread m_thread;
};
