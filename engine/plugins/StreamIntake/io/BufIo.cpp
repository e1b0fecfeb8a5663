/*
 * Serves reads and seeks from a window of the lower stream held in memory. The buffer holds the
 * bytes from m_windowStart to m_windowEnd, m_position lies within them, and the lower stream
 * stands at m_windowEnd; reading and seeking must keep these three in step. IoRead drains the
 * window first, then refills it for small remainders or reads straight into the caller's memory
 * for large ones. FileBufIo supplies the hooks for a local file.
 */
#include "BufIo.h"
#include "engine/platform/PlatFile.h"

#include <algorithm>
#include <cstring>

namespace intake {
namespace {

/// Once the reader is this far into the buffer, the older half of it makes room.
constexpr std::int64_t kSlideAfter = 0xFFFFF;
// Together with kKept this makes up the whole 2 MiB buffer, so the slide moves everything behind
// the dropped part.
constexpr std::size_t kSlide = 0x80000;
constexpr std::size_t kKept = 0x180000;
constexpr std::int64_t kLargeFileSize = std::int64_t{1} << 31;

} // namespace

BufIo::~BufIo() {
    // The hooks are gone by now; a subclass closes in its own destructor.
}

QM2Result BufIo::IoOpen(const IoOpenParam& param) {
    if (param.url.empty())
        return QM2_ERR_INVALID_PARAM;
    m_state = State::Opening;
    m_log.info("BufIo::IoOpen, pPath= %s \r\n", param.url.c_str());
    QM2Result result = QM2_OK;
    {
        const std::lock_guard lock(m_mutex);
        // An interrupt that came before the open prevents the stream from being made, and the open
        // then fails with QERR_FILE_OPEN.
        if (!m_interrupted)
            m_hStream = BIoOpen(param.url);
        if (!m_hStream) {
            m_log.error("BufIo::IoOpen, Null == m_hStream \r\n");
            return QERR_FILE_OPEN;
        }
        // When the check fails, the handle is kept and remains for IoClose to release.
        result = BIoOpenCheck(m_hStream);
        if (result == QM2_OK) {
            m_state = State::Open;
            m_llFileSize = BIoSize(m_hStream);
        }
    }
    if (m_buffer.empty())
        m_buffer.resize(kBufferSize);
    m_position = m_windowStart = m_windowEnd = 0;
    m_log.info("BufIo::IoOpen, Out, m_llFileSize = %lld, hr:0x%08x \r\n", static_cast<long long>(m_llFileSize.load()),
               result);
    return result;
}

void BufIo::IoClose() {
    m_log.info("BufIo::IoClose, in\r\n");
    m_state = State::Closing;
    {
        const std::lock_guard lock(m_mutex);
        if (m_hStream)
            BIoClose(m_hStream);
        m_hStream = nullptr;
    }
    zr::Bytes().swap(m_buffer);
    m_state = State::Closed;
    m_log.info("BufIo::IoClose, Out\r\n");
}

std::size_t BufIo::copyBuffered(std::span<std::uint8_t> into) {
    const std::int64_t buffered = m_windowEnd - m_position;
    const auto count =
        static_cast<std::size_t>(std::clamp<std::int64_t>(buffered, 0, static_cast<std::int64_t>(into.size())));
    // The clamp gives 0 for a drained window, so callers may try this at any time while the buffer
    // exists.
    std::memcpy(into.data(), m_buffer.data() + (m_position - m_windowStart), count);
    m_position += static_cast<std::int64_t>(count);
    return count;
}

bool BufIo::fillBuffer() {
    // IoRead comes here only with the window drained, so m_position equals m_windowEnd. Sliding at
    // 1 MiB, for example, leaves 512 KiB behind the reader for short seeks back, and there is room
    // for a full 64 KiB read each time.
    if (m_position - m_windowStart > kSlideAfter) {
        std::memmove(m_buffer.data(), m_buffer.data() + kSlide, kKept);
        m_windowStart += kSlide;
    }
    const auto at = static_cast<std::size_t>(m_windowEnd - m_windowStart);
    ++m_lowerReads;
    const std::int64_t count =
        BIoRead(m_hStream, std::span(m_buffer).subspan(at, std::min(kLowerRead, m_buffer.size() - at)));
    if (count > 0) {
        m_windowEnd += count;
        m_bytesReceived += static_cast<std::uint64_t>(count);
        return true;
    }
    // Once the size is known, an empty read no longer means the end by itself; IoRead then
    // compares the position with the size.
    m_llFileSize = BIoSize(m_hStream);
    if (m_llFileSize >= 0)
        m_endOnEmpty = false;
    return false;
}

std::int32_t BufIo::IoRead(std::span<std::uint8_t> into) {
    if (into.empty() || !m_hStream)
        return kReadEnd;
    std::size_t done = copyBuffered(into);
    while (done < into.size()) {
        const std::size_t wanted = into.size() - done;
        // A request for 100000 bytes on a drained window takes 65536 directly, then fills the
        // buffer for the remaining 34464. There is only one fill, so the result can be shorter
        // than asked.
        if (wanted < kLowerRead) {
            if (fillBuffer())
                done += copyBuffered(into.subspan(done));
            break;
        }
        // A large read goes past the buffer, which is empty afterwards.
        ++m_lowerReads;
        const std::int64_t count = BIoRead(m_hStream, into.subspan(done, kLowerRead));
        if (count <= 0)
            break;
        done += static_cast<std::size_t>(count);
        m_position += count;
        // The bytes went to the caller and not into the buffer, so the window collapses to the new
        // position, where the lower stream now stands.
        m_windowStart = m_windowEnd = m_position;
        m_bytesReceived += static_cast<std::uint64_t>(count);
    }
    // 0 tells the caller that nothing came this time though the end is not reached. An end met
    // after some bytes were delivered shows only in the next call.
    if (done == 0)
        return m_endOnEmpty || (m_llFileSize >= 0 && m_position >= m_llFileSize) ? kReadEnd : 0;
    return static_cast<std::int32_t>(done);
}

QM2Result BufIo::IoSeek(const IoSeekParam& param) {
    if (!m_hStream)
        return QM2_ERR_INVALID_PARAM;
    std::int64_t target = 0;
    switch (param.origin) {
    case SeekOrigin::Begin: target = param.offset; break;
    case SeekOrigin::End: target = m_llFileSize + param.offset; break;
    case SeekOrigin::Current: target = m_position + param.offset; break;
    default: return QM2_ERR_INVALID_PARAM;
    }
    // The window's end is included, because the lower stream already stands there and the next
    // fill simply continues.
    if (target >= m_windowStart && target <= m_windowEnd) {
        m_position = target;
        return QM2_OK;
    }
    ++m_lowerSeeks;
    // Where the lower stream stays put, so do the window and the position.
    if (const QM2Result result = BIoSeek(m_hStream, SeekOrigin::Begin, target); result != QM2_OK)
        return result;
    m_windowStart = m_windowEnd = m_position = target;
    return QM2_OK;
}

void BufIo::IoInterrupt(bool interrupt) {
    const std::lock_guard lock(m_mutex);
    m_log.info("BufIo::IoInterrupt, in: %d,hd:%p\r\n", interrupt, m_hStream);
    // The flag outlasts the call and blocks later opens until an interrupt with false clears it.
    m_interrupted = interrupt;
    if (m_hStream)
        BIoInterrupt(m_hStream, interrupt);
}

// ---- FileBufIo ----

FileBufIo::~FileBufIo() {
    IoClose();
}

BufIo::Stream FileBufIo::BIoOpen(const std::string& path) {
    const std::int64_t size = PlatFileGetSize64(path.c_str());
    // Decided before opening, because the handle must be read, moved and closed by the same family
    // of functions that opened it.
    m_largeFile = size >= kLargeFileSize;
    PlatStream* stream = m_largeFile ? PlatFileOpenSafe(path.c_str(), PlatOpenMode::Read)
                                     : PlatFileOpen(std::filesystem::path(path), PlatOpenMode::Read);
    m_size = stream ? (m_largeFile ? PlatFileGetLength64(stream) : PlatFileGetLength(stream)) : -1;
    m_log.info("FileBufIo::BIoOpen, Out, Size:%lld\r\n", static_cast<long long>(m_size));
    return stream;
}

void FileBufIo::BIoClose(Stream stream) {
    auto* file = static_cast<PlatStream*>(stream);
    m_largeFile ? PlatFileCloseSafe(file) : PlatFileClose(file);
}

std::int64_t FileBufIo::BIoRead(Stream stream, std::span<std::uint8_t> into) {
    if (!stream || into.empty())
        return 0;
    auto* file = static_cast<PlatStream*>(stream);
    return m_largeFile ? PlatFileReadEx(file, into.data(), into.size())
                       : static_cast<std::int64_t>(PlatFileRead(file, into.data(), into.size()));
}

// The origin is ignored since IoSeek has already turned each target into an offset from the start.
// Below 2 GiB, positions within the file fit the 32-bit seek.
QM2Result FileBufIo::BIoSeek(Stream stream, SeekOrigin, std::int64_t offset) {
    if (!stream || offset < 0)
        return QM2_ERR_INVALID_PARAM;
    auto* file = static_cast<PlatStream*>(stream);
    return m_largeFile ? PlatFileSeek64(file, PlatSeekOrigin::Start, offset)
                       : PlatFileSeek(file, PlatSeekOrigin::Start, static_cast<std::int32_t>(offset));
}

} // namespace intake
