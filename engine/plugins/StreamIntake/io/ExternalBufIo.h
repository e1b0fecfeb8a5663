#pragma once

#include "IBaseIo.h"

namespace intake {

/// Reads what the application pushes into a ring buffer that it owns, under the buffer's own lock (input kind 20).
/// Reads come from the source's thread; the setters and IoInterrupt are plain stores from any thread.
class ExternalBufIo final : public IBaseIo {
public:
    /// The producer's status word that says it has stopped sending.
    static constexpr std::uint32_t kProducerStopped = 2;

    explicit ExternalBufIo(PlatTimeSource now = PlatGetTickCount) : m_now(std::move(now)) {}

    IoType type() const override { return IoType::ExternalBuf; }
    QM2Result IoOpen(const IoOpenParam& param) override;
    void IoClose() override { m_state = State::Closed; }
    /// The bytes copied, 0 when none are there, kReadTimeout once a stopped producer has sent nothing for the receive
    /// time-out.
    std::int32_t IoRead(std::span<std::uint8_t> into) override;
    /// Pushed bytes cannot be gone back to.
    QM2Result IoSeek(const IoSeekParam&) override;
    void IoInterrupt(bool) override { m_state = State::Interrupted; }

    void setExternalBuffer(const QM2ExternalBuffer& buffer) { m_buffer = buffer; }
    void setProducerStatus(std::uint32_t status) { m_producerStatus = status; }

private:
    enum class State { Closed, Opened, Interrupted };

    PlatTimeSource m_now;
    QM2ExternalBuffer m_buffer;
    std::uint32_t m_receiveTimeoutMs = 30000;
    std::optional<std::uint32_t> m_lastReadTick;
    std::atomic<std::uint32_t> m_producerStatus = 0;
    std::atomic<State> m_state = State::Closed;
};

} // namespace intake
