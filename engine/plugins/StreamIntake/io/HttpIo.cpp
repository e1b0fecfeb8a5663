/*
 * Runs one HTTP transfer at a time for the body and turns its progress into read results, a
 * bitrate and error codes. IoOpen and IoSeek both go through request, which replaces the transfer,
 * resets the clocks and waits for the answer. IoRead then drains the transfer and sorts an empty
 * read into not yet, silence or end. The mutex guards the transfer slots against IoInterrupt,
 * which may come while another thread waits for an answer.
 */
#include "HttpIo.h"

#include "base/Locked.h"

#include <algorithm>

namespace intake {
namespace {

constexpr std::uint32_t kDefaultConnectTimeoutMs = 15000;
constexpr std::uint32_t kDefaultReceiveTimeoutMs = 30000;
/// Reads closer together than this leave the measured rate as it is.
constexpr std::uint32_t kRateUpdateMs = 30;

using State = HttpTransfer::State;

} // namespace

QM2Result HttpIo::IoOpen(const IoOpenParam& param) {
    if (!hasScheme(param.url, "http:") && !hasScheme(param.url, "https:")) {
        m_dwStatusCode = QM2_ERR_INVALID_PARAM;
        return QM2_ERR_INVALID_PARAM;
    }
    m_param = param;
    // Defaults replace 0 alone, so kNoTimeout passes through as it is.
    if (m_param.connectTimeoutMs == 0)
        m_param.connectTimeoutMs = kDefaultConnectTimeoutMs;
    if (m_param.receiveTimeoutMs == 0)
        m_param.receiveTimeoutMs = kDefaultReceiveTimeoutMs;
    // The first open's tick is kept when the input is opened again, so the connect cost covers the
    // failed attempts as well.
    m_openTick = m_openTick.value_or(m_param.now());

    m_llFileSize = -1;
    const QM2Result result = request(std::nullopt);
    // The answer may carry no length. A second request for the headers alone then asks for it,
    // unless the caller has no need of it; -1 remains if that fails too.
    if (result == QM2_OK && m_llFileSize < 0 && !param.sizeKnown)
        m_llFileSize = getCurl_FileLength();
    return result;
}

QM2Result HttpIo::IoSeek(const IoSeekParam& param) {
    // An unknown size is -1 and fails the check below, so seeking from the end needs a known
    // length. With 1000 bytes, End and -100 request from byte 900.
    const std::int64_t from = param.origin == SeekOrigin::Current ? m_position.load()
                              : param.origin == SeekOrigin::End   ? m_llFileSize.load()
                                                                  : 0;
    if (from < 0 || from + param.offset < 0)
        return QM2_ERR_INVALID_PARAM;
    return request(from + param.offset);
}

QM2Result HttpIo::request(std::optional<std::int64_t> fromByte) {
    // Both start at the same byte, so their difference is what this request alone has delivered.
    m_position = m_requestOffset = fromByte.value_or(0);
    m_lLastErr = 0;
    m_silentSince.reset();
    m_window = BitrateMeter(m_param.bitrateWindowMs);
    m_requestTick = m_rateTick = m_param.now();
    m_ended = false;

    HttpTransfer::StartFailure failure{};
    // This lets go of the previous transfer, with the bytes it still had buffered. The local
    // pointer keeps the new one alive during the wait, which runs without the mutex so that
    // IoInterrupt can get in.
    const auto transfer = startTransfer(m_transfer, {.fromByte = fromByte}, failure);
    if (!transfer && failure == HttpTransfer::StartFailure::NoThread) {
        m_log.error("HttpIo::IoOpen, QM2_ERR_UNKOWN.\r\n");
        return QM2_ERR_UNKOWN;
    }
    if (!transfer) {
        m_log.error("HttpIo::IoOpen, QM2_ERR_FILESTREAM_OPEN.\r\n");
        m_dwStatusCode = QM2_ERR_FILESTREAM_OPEN;
        return QM2_ERR_FILESTREAM_OPEN;
    }
    const auto response = awaitResponse(*transfer);
    // A body that broke off early still has bytes to give; the reader learns of the break behind them.
    const bool refused = response.state == State::Failed && !response.answered;
    m_dwStatusCode = refused ? response.failure : 0;
    if (refused) {
        m_log.error("HttpIo::IoOpen, m_dwStatusCode:%d, %s\r\n", response.failure, m_param.url.c_str());
        return QM2_ERR_HTTP_NETWORK;
    }
    // A ranged answer gives the length of the rest: from byte 900 of 1000 it says 100. The size
    // from the open must therefore stay.
    if (!fromByte)
        m_llFileSize = response.contentLength;
    if (std::string location = transfer->location(); location != m_param.url) {
        const std::lock_guard lock(m_mutex);
        m_location = std::move(location);
    }
    return QM2_OK;
}

std::string HttpIo::locationUrl() const {
    return zr::copyLocked(m_mutex, m_location);
}

std::int64_t HttpIo::getCurl_FileLength() {
    HttpTransfer::StartFailure failure{};
    const auto probe = startTransfer(m_sizeProbe, {.headersOnly = true}, failure);
    return probe ? awaitResponse(*probe).contentLength : -1;
}

std::shared_ptr<HttpTransfer> HttpIo::startTransfer(std::shared_ptr<HttpTransfer>& slot, HttpTransfer::Options options,
                                                    HttpTransfer::StartFailure& failure) {
    // Replacing the slot and testing m_interrupted form one step under the mutex. An interrupt
    // comes either before, and nothing starts, or after, and finds the transfer to abort.
    const std::lock_guard lock(m_mutex);
    // The count must be saved before the reset, or receivedBytes would drop.
    if (slot)
        m_receivedBefore += slot->receivedBytes();
    slot.reset();
    options.log = m_log;
    // An interrupted input reports NoHandle, which request turns into QM2_ERR_FILESTREAM_OPEN.
    failure = HttpTransfer::StartFailure::NoHandle;
    if (!m_interrupted)
        slot = HttpTransfer::start(m_param, options, failure);
    return slot;
}

std::uint64_t HttpIo::receivedBytes() const {
    const std::lock_guard lock(m_mutex);
    std::uint64_t received = m_receivedBefore;
    for (const auto& transfer : {m_transfer.get(), m_sizeProbe.get()}) {
        if (transfer)
            received += transfer->receivedBytes();
    }
    return received;
}

HttpTransfer::Progress HttpIo::awaitResponse(HttpTransfer& transfer) const {
    // A server that never answers is as silent as a body that brings nothing.
    const std::uint32_t silenceMs =
        m_param.receiveTimeoutMs == kNoTimeout ? m_param.silenceEndMs : m_param.receiveTimeoutMs;
    // The longer limit wins: 15000 to connect and 30000 to receive wait 30000 ms. With kNoTimeout
    // and a silence end of 10000 it is 15000, so the wait stays finite.
    return transfer.awaitResponse(std::chrono::milliseconds(std::max(m_param.connectTimeoutMs, silenceMs)));
}

std::int32_t HttpIo::IoRead(std::span<std::uint8_t> into) {
    if (into.empty() || !m_transfer) {
        m_log.error("HttpIo::IoRead, INVALID PARAM: buf %p, size %zu, stream %p.\r\n", static_cast<void*>(into.data()),
                    into.size(), static_cast<void*>(m_transfer.get()));
        m_lLastErr = QM2_ERR_INVALID_PARAM;
        return kReadEnd;
    }
    if (m_ended)
        return kReadEnd;
    HttpTransfer::Progress progress;
    // Bytes come first, whatever the state: what was buffered before a failure is still handed
    // out, and the end is looked at once a read brings nothing.
    if (const std::size_t count = m_transfer->read(into, progress); count != 0) {
        noteData(count);
        return static_cast<std::int32_t>(count);
    }
    if (progress.state == State::Receiving && !hasFallenSilent())
        return noteSilence();
    return endData(progress);
}

std::int32_t HttpIo::endData(const HttpTransfer::Progress& progress) {
    // Later reads return kReadEnd at once until request clears this.
    m_ended = true;
    // A transfer that completed short is an error as well, such as 900 bytes of 1000. An unknown
    // size of -1 cannot trigger this.
    if (progress.state == State::Failed || m_position < m_llFileSize) {
        m_log.error("HttpIo::IoRead, Out: err, recv incomplete \r\n");
        m_dwStatusCode = progress.failure;
        m_lLastErr = QM2_ERR_STREAMING_N_TIMEOUT;
    } else {
        m_log.info("HttpIo::IoRead, Out: dl finished, cost %d.\r\n", m_param.now() - m_requestTick);
    }
    return kReadEnd;
}

void HttpIo::noteData(std::size_t count) {
    const std::uint32_t now = m_param.now();
    m_silentSince.reset();
    m_position += static_cast<std::int64_t>(count);
    // fetch_add returns the count before the addition, so 0 marks the first bytes since the object
    // was made.
    if (m_bytesReceived.fetch_add(count) == 0)
        m_dwIOConnectCost = now - *m_openTick;

    if (now - m_rateTick > kRateUpdateMs)
        m_rateTick = now;
    m_window.add(now, count);
    const std::uint32_t recent = m_window.bitsPerSecond(now);
    // Bytes within the tick of their request came at least as fast as over one whole tick, not at no rate at all.
    const std::uint32_t sinceRequestMs = std::max<std::uint32_t>(now - m_requestTick, 1);
    m_bitrate =
        recent != 0 ? recent : bitrateOf(static_cast<std::uint64_t>(m_position - m_requestOffset), sinceRequestMs);
}

// Counts from m_rateTick, which may lag the last data by up to 30 ms. With 10000, a gap of 10000
// goes on and 10001 ends the data.
bool HttpIo::hasFallenSilent() {
    const std::uint32_t silentMs = m_param.now() - m_rateTick;
    if (silentMs <= m_param.silenceEndMs)
        return false;
    m_log.error("HttpIo::IoRead, timeout: %u.\r\n", silentMs);
    return true;
}

// Counts from the first empty read after data. With a receive time-out of 5000 and empty reads
// from tick 1000, tick 6000 gives 0 and 6001 gives kReadSilence. Unlike endData this leaves
// m_ended alone, so reading may go on and new data restarts the count. A time-out above
// silenceEndMs is not reached, as hasFallenSilent strikes first.
std::int32_t HttpIo::noteSilence() {
    if (m_param.receiveTimeoutMs == kNoTimeout)
        return 0;
    const std::uint32_t now = m_param.now();
    m_silentSince = m_silentSince.value_or(now);
    if (now - *m_silentSince <= m_param.receiveTimeoutMs)
        return 0;
    m_log.error("HttpIo::IoRead, read timeout.\r\n");
    m_lLastErr = QM2_ERR_STREAMING_N_TIMEOUT;
    return kReadSilence;
}

// Calling it with false lets new transfers start again; one already aborted stays failed, so a new
// request is needed.
void HttpIo::IoInterrupt(bool interrupt) {
    const std::lock_guard lock(m_mutex);
    m_interrupted = interrupt;
    for (const auto& transfer : {m_transfer.get(), m_sizeProbe.get()}) {
        if (interrupt && transfer)
            transfer->abort();
    }
}

void HttpIo::IoClose() {
    const std::lock_guard lock(m_mutex);
    for (auto* transfer : {&m_transfer, &m_sizeProbe}) {
        if (*transfer)
            m_receivedBefore += (*transfer)->receivedBytes();
        transfer->reset();
    }
    m_log.info("HttpIo::IoClose out, %lld/%lld bytes.\r\n", static_cast<long long>(m_position.load()),
               static_cast<long long>(m_llFileSize.load()));
}

} // namespace intake
