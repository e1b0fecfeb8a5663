/*
 * Reads a file through one of two function families, picked by its size before it is opened. The
 * choice in m_largeFile must hold until IoClose, since reading, seeking and closing all branch on
 * it. The position is kept here as an absolute offset, moved by reads and seeks alike.
 */
#include "FileIo.h"

namespace intake {
namespace {

// 2147483648, one more than a signed 32-bit offset can hold: a file of 2147483647 bytes still
// takes the small family.
constexpr std::int64_t kLargeFileSize = std::int64_t{1} << 31;
constexpr QM2Result kSeekFailed = -1;

} // namespace

FileIo::~FileIo() {
    // Opening counts too, as a failed open leaves that state behind; IoClose copes with the null
    // stream.
    if (m_state == State::Opening || m_state == State::Open)
        IoClose();
}

QM2Result FileIo::IoOpen(const IoOpenParam& param) {
    if (param.url.empty())
        return QM2_ERR_INVALID_PARAM;
    m_log.info("FileIo::IoOpen, in\r\n");
    m_state = State::Opening;
    const std::int64_t size = PlatFileGetSize64(param.url.c_str());
    m_largeFile = size >= kLargeFileSize;
    m_stream = m_largeFile ? PlatFileOpenSafe(param.url.c_str(), PlatOpenMode::Read)
                           : PlatFileOpen(std::filesystem::path(param.url), PlatOpenMode::Read);
    if (!m_stream)
        return QERR_FILE_OPEN;
    m_state = State::Open;
    // Measured again on the open stream, in the family that opened it; the earlier size served to
    // pick the family.
    m_llFileSize = m_largeFile ? PlatFileGetLength64(m_stream) : PlatFileGetLength(m_stream);
    m_position = 0;
    m_log.info("FileIo::IoOpen, Out, size:%lld\r\n", static_cast<long long>(m_llFileSize.load()));
    return QM2_OK;
}

void FileIo::IoClose() {
    m_state = State::Closing;
    if (m_stream)
        m_largeFile ? PlatFileCloseSafe(m_stream) : PlatFileClose(m_stream);
    m_stream = nullptr;
    m_state = State::Closed;
}

std::int32_t FileIo::IoRead(std::span<std::uint8_t> into) {
    if (into.empty() || !m_stream)
        return kReadEnd;
    const std::int64_t count = m_largeFile
                                   ? PlatFileReadEx(m_stream, into.data(), into.size())
                                   : static_cast<std::int64_t>(PlatFileRead(m_stream, into.data(), into.size()));
    if (count <= 0)
        return kReadEnd;
    m_position += count;
    m_bytesReceived += static_cast<std::uint64_t>(count);
    return static_cast<std::int32_t>(count);
}

QM2Result FileIo::IoSeek(const IoSeekParam& param) {
    if (!m_stream)
        return QM2_ERR_INVALID_PARAM;
    // Each origin is turned into an offset from the start, so the platform call below needs one
    // origin. With 1000 bytes, End and -100 give 900.
    switch (param.origin) {
    case SeekOrigin::Begin: m_position = param.offset; break;
    case SeekOrigin::End: m_position = m_llFileSize + param.offset; break;
    case SeekOrigin::Current: m_position = m_position + param.offset; break;
    default: return QM2_ERR_INVALID_PARAM;
    }
    const int result = m_largeFile
                           ? PlatFileSeek64(m_stream, PlatSeekOrigin::Start, m_position)
                           : PlatFileSeek(m_stream, PlatSeekOrigin::Start, static_cast<std::int32_t>(m_position));
    return result == 0 ? QM2_OK : kSeekFailed;
}

} // namespace intake
