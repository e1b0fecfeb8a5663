#pragma once

#include "adapters/audio/Capture.h"
#include "adapters/audio/Devices.h"
#include "engine/include/QM2Media.h"
#include "engine/include/QM2Result.h"

#include <atomic>
#include <optional>

/// Delivers the default microphone's sound in blocks. One thread drives it; the device is open only while it records.
///
/// A microphone that is unplugged just stops delivering. It then takes Stop, a Record that finds the new default
/// microphone, and another that starts it.
class CQM3WIN32AudioCapture {
public:
    /// `onBlock` runs on the capture's own thread, and never once Pause or Stop has returned.
    explicit CQM3WIN32AudioCapture(audio::Capture::BlockCallback onBlock) : m_onBlock(std::move(onBlock)) {}

    /// Makes sure that there is a microphone. Samples have 16 bits, whatever `info` says.
    QM2Result Initialize(const QM2AudioInfo& info, uint32_t blockMs);
    QM2Result Record();
    QM2Result Pause();
    QM2Result Stop();

private:
    enum class Status { NotInitialised, Ready, Recording, Paused };

    bool findMicrophone();
    QM2Result StartRecord();
    void deliver(std::span<int16_t> block);

    const audio::Capture::BlockCallback m_onBlock;
    audio::Format m_format;
    audio::milliseconds m_block{};
    Status m_status = Status::NotInitialised;
    std::atomic<bool> m_isUnplugged = false;
    std::unique_ptr<audio::DeviceWatcher> m_watcher;
    std::optional<audio::Capture> m_capture;
};
