#pragma once

#include "QM2Config.h"

class CQM2MediaOutputStreamMgr;
class IQM3AudioOutputCallback;

/// Where a player's sound goes. The player thread drives it; volume and configuration may come
/// from any thread.
class CQM2AudioOutput {
public:
    static constexpr uint32_t kMaxVolume = 100;

    virtual ~CQM2AudioOutput() = default;

    /// The manager and the clock must outlive the output, or its Uninitialize.
    virtual QM2Result Initialize(const QM2AudioInfo& info, CQM2MediaOutputStreamMgr& manager, CMClock& clock) = 0;
    virtual QM2Result Uninitialize() = 0;

    /// Starts or resumes. After Pause and Stop the output leaves the queue and the clock alone.
    virtual QM2Result Play() = 0;
    virtual QM2Result Pause() = 0;
    virtual QM2Result Stop() = 0;

    virtual QM2Result SetVolume(uint32_t percent) = 0;
    virtual QM2Result SetConfig(const QM2Setting&) { return QM2_OK; }
    virtual QM2Result GetConfig(const QM2Query&) { return QM2_OK; }
    /// Lets a recorder offer to follow what is played; null withdraws. None of our outputs takes the offer up.
    virtual QM2Result RegisterPlayCallback(IQM3AudioOutputCallback*) { return QM2_OK; }
};

/// Plays nothing; the clock then runs by itself.
class CQM2VirtualAudioOutput final : public CQM2AudioOutput {
public:
    QM2Result Initialize(const QM2AudioInfo&, CQM2MediaOutputStreamMgr&, CMClock&) override { return QM2_OK; }
    QM2Result Uninitialize() override { return QM2_OK; }
    QM2Result Play() override { return QM2_OK; }
    QM2Result Pause() override { return QM2_OK; }
    QM2Result Stop() override { return QM2_OK; }
    QM2Result SetVolume(uint32_t) override { return QM2_OK; }
};
