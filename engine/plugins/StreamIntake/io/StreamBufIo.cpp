/*
 * Polls a stream handle without blocking and turns silence or errors into a time-out only once
 * they have lasted. IoRead asks the transport once and passes a non-zero answer to noteData or
 * noteFailure, while an empty one goes to hasWaitedTooLong. They share m_waitStart, the tick at
 * which the current dry spell began; arriving data clears it.
 */
#include "StreamBufIo.h"

#include "flowrelay/include/FlowRelay.h"

namespace intake {

QM2Result StreamBufIo::IoOpen(const IoOpenParam& param) {
    m_now = param.now;
    m_openTick = m_now();
    m_handle = param.streamHandle;
    if (param.receiveTimeoutMs != 0)
        m_dwRecTimeout = param.receiveTimeoutMs;
    return m_handle != TRB::kNoHandle ? QM2_OK : QM2_ERR_INVALID_PARAM;
}

std::int32_t StreamBufIo::IoRead(std::span<std::uint8_t> into) {
    if (into.empty() || m_handle == TRB::kNoHandle)
        return kReadEnd;
    const std::int32_t count = TRB::KX_player_read_data(m_handle, into.data(), static_cast<std::int32_t>(into.size()));
    if (count != 0)
        return count > 0 ? noteData(count) : noteFailure(count);

    if (m_bPaused) {
        // A read made while paused clears the wait, so its silence does not count towards the
        // time-out.
        m_waitStart.reset();
    } else if (hasWaitedTooLong()) {
        m_log.error("StreamBufIo::IoRead, QERR_HTTP_DATA_TIMEOUT \r\n");
        return kReadTimeout;
    }
    return 0;
}

std::int32_t StreamBufIo::noteData(std::int32_t count) {
    m_waitStart.reset();
    m_lLastErr = m_dwStatusCode = 0;
    if (m_bytesReceived.fetch_add(static_cast<std::uint64_t>(count)) == 0)
        m_dwIOConnectCost = m_now() - m_openTick;
    return count;
}

std::int32_t StreamBufIo::noteFailure(std::int32_t error) {
    m_dwStatusCode = error;
    if (m_lLastErr.exchange(error) != error)
        m_log.error("StreamBufIo::IoRead, callback result %d \r\n", error);
    if (!hasWaitedTooLong())
        return 0;
    m_log.error("StreamBufIo::IoRead, QERR_HTTP_DATA_TIMEOUT flowrelay m_lLastErr:%d \r\n", error);
    m_waitStart.reset();
    m_lLastErr = 0;
    return kReadTimeout;
}

bool StreamBufIo::hasWaitedTooLong() {
    const std::uint32_t now = m_now();
    m_waitStart = m_waitStart.value_or(now);
    // Unsigned subtraction survives a wrap of the tick: from 0xFFFFFF00 to 0x100 it gives 512.
    return now - *m_waitStart > m_dwRecTimeout;
}

} // namespace intake
