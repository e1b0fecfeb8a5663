#pragma once

#include "IBaseIo.h"

#include <optional>

namespace intake {

/// Reads the records of a stream-transport handle, and never waits. The transport reconnects by itself, so its silence
/// and its errors alike count only once they have lasted for the receive time-out.
class StreamBufIo final : public IBaseIo {
public:
    IoType type() const override { return IoType::StreamBuf; }
    QM2Result IoOpen(const IoOpenParam& param) override;
    void IoClose() override { m_handle = 0; }
    std::int32_t IoRead(std::span<std::uint8_t> into) override;
    QM2Result IoSeek(const IoSeekParam&) override { return QM2_OK; }
    void IoInterrupt(bool) override {}
    void setPaused(bool paused) override { m_bPaused = paused; }

private:
    std::int32_t noteData(std::int32_t count);
    std::int32_t noteFailure(std::int32_t error);
    bool hasWaitedTooLong();

    PlatTimeSource m_now;
    std::int32_t m_handle = 0;
    std::uint32_t m_dwRecTimeout = 30000;
    std::uint32_t m_openTick = 0;
    std::optional<std::uint32_t> m_waitStart;
    std::atomic<bool> m_bPaused = false;
};

} // namespace intake
