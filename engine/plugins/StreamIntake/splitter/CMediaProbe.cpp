/*
 * Opens an "http:" URL and reads just enough of it to see whether it carries the playlist mark.
 * Probe creates and opens the input and has readFirstBytes collect the bytes, which foundPlaylist
 * then judges. Interrupt shares a lock and a flag with both steps, so it can end the open as well
 * as the wait for data.
 */
#include "CMediaProbe.h"

#include "engine/plugins/StreamIntake/base/Factories.h"

#include <chrono>

namespace intake {
namespace {

constexpr std::string_view kPlaylistMark = "#EXTM3U";
constexpr std::size_t kMaxBytes = 2048;
constexpr std::uint32_t kTimeoutMs = 40000;
constexpr std::chrono::milliseconds kPollInterval{3};

} // namespace

QM2Result CMediaProbe::Probe(const std::string& url, const SourceGlobalConfig& config) {
    const SourceLog log(config.logLevel);
    log.info("CMediaProbe::Probe, In \r\n");
    if (!hasScheme(url, "http:"))
        return QM2_OK;
    {
        // The lock covers only the creation, so that Interrupt can get through while IoOpen is at
        // work. An interruption that came earlier is passed on to the new input.
        const std::lock_guard lock(m_mutex);
        m_input = CreateIo(IoType::Http);
        m_input->setLog(log);
        m_input->IoInterrupt(m_interrupted);
    }

    const QM2Result result = m_input->IoOpen({.url = url,
                                              .connectTimeoutMs = config.connectTimeoutMs,
                                              .receiveTimeoutMs = config.receiveTimeoutMs,
                                              .httpHeaders = config.httpHeaders,
                                              .requestId = config.requestId,
                                              .reconnectCount = static_cast<std::uint32_t>(config.reconnectCount)});
    if (result == QM2_OK) {
        const std::uint32_t startedAt = PlatGetTickCount();
        const QM2Result read = readFirstBytes();
        if (read != QM2_OK)
            log.error("CMediaProbe::Probe, timeout \r\n");
        log.info("CMediaProbe::Probe, read cost %ld ms \r\n", static_cast<long>(PlatGetTickCount() - startedAt));
        log.info("CMediaProbe::Probe, Out, hr 0x%08x \r\n", read);
        return read;
    }
    m_httpStatus = m_input->statusCode();
    log.error("CMediaProbe::Probe open fail, %u \r\n", result);
    log.info("CMediaProbe::Probe, Out, hr 0x%08x \r\n", result);
    return result;
}

QM2Result CMediaProbe::readFirstBytes() {
    const std::uint32_t openedAt = PlatGetTickCount();
    std::array<std::uint8_t, kMaxBytes> buffer;
    // The mark has 7 characters, so reading goes on until at least 8 bytes are there. A failed
    // read or an interruption ends the loop early with QM2_OK, and whatever was read decides.
    while (m_bytes.size() <= kPlaylistMark.size()) {
        const std::int32_t count = m_input->IoRead(buffer);
        if (count < 0)
            break;
        m_bytes.insert(m_bytes.end(), buffer.begin(), buffer.begin() + count);
        if (count > 0)
            continue;
        // The time runs from the first read and is checked only when a read brings nothing.
        if (PlatGetTickCount() - openedAt > kTimeoutMs)
            return QM2_ERR_HTTP_NETWORK;
        if (std::unique_lock lock(m_mutex);
            m_interruption.wait_for(lock, kPollInterval, [this] { return m_interrupted; }))
            break;
    }
    return QM2_OK;
}

void CMediaProbe::Interrupt(const SourceLog& log) {
    log.info("CMediaProbe::Interrupt \r\n");
    const std::lock_guard lock(m_mutex);
    m_interrupted = true;
    if (m_input)
        m_input->IoInterrupt(true);
    m_interruption.notify_all();
}

bool CMediaProbe::foundPlaylist() const {
    // The mark counts wherever it stands in the bytes read, not only at their start.
    return contains(zr::asText(m_bytes), kPlaylistMark);
}

} // namespace intake
