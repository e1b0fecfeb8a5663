/*
 * Turns a ring buffer filled by someone else into an input that can be read but not sought. A read
 * copies what is there under the ring's lock and restarts the silence clock. That clock and the
 * producer's status together decide when to give up; an empty ring alone just gives 0.
 */
#include "ExternalBufIo.h"
#include "engine/common/buffers/CMRingBuffer.h"

#include <algorithm>
#include <cstring>

namespace intake {

QM2Result ExternalBufIo::IoOpen(const IoOpenParam& param) {
    m_buffer = param.externalBuffer;
    if (param.receiveTimeoutMs != 0)
        m_receiveTimeoutMs = param.receiveTimeoutMs;
    m_state = State::Opened;
    m_log.verbose("ExternalBufIo::IoOpen, szUrl = %s, m_pExternalBufData =%p, m_dwRecvTimeout = %u\r\n",
                  param.url.c_str(), static_cast<void*>(m_buffer.ring), m_receiveTimeoutMs);
    m_log.info("ExternalBufIo::BIoOpen, Out, m_dwStatus:%d, hr:%d\r\n", 1, 0);
    return QM2_OK;
}

std::int32_t ExternalBufIo::IoRead(std::span<std::uint8_t> into) {
    if (into.empty())
        return 0;
    const std::uint32_t now = m_now();
    // The clock starts at the first read. The unsigned difference survives a wrap of the tick
    // counter; with a limit of 30000 ms, 30000 still passes and 30001 ends the input.
    if (!m_lastReadTick) {
        m_lastReadTick = now;
    } else if (now - *m_lastReadTick > m_receiveTimeoutMs && m_producerStatus == kProducerStopped) {
        m_log.error("ExternalBufIo::IoRead Receive Data Timeout\r\n");
        return kReadTimeout;
    }
    if (!m_buffer.ring || !m_buffer.lock)
        return 0;
    // Held from GetReadPtr to Consume, because the pointer leads into the ring itself.
    const std::lock_guard lock(*m_buffer.lock);
    std::uint32_t available = 0;
    const std::uint8_t* data = m_buffer.ring->GetReadPtr(
        static_cast<std::uint32_t>(std::min<std::size_t>(into.size(), UINT32_MAX)), &available);
    const std::size_t count = data ? std::min<std::size_t>(available, into.size()) : 0;
    if (count == 0)
        return 0;
    std::memcpy(into.data(), data, count);
    m_buffer.ring->Consume(static_cast<std::uint32_t>(count));
    m_lastReadTick = now;
    m_bytesReceived += count;
    return static_cast<std::int32_t>(count);
}

QM2Result ExternalBufIo::IoSeek(const IoSeekParam&) {
    m_log.error("ExternalBufIo::IoSeek, !!!!!!!!!!!!!!!!!!\r\n");
    return QERR_UNSUPPORTED;
}

} // namespace intake
