#pragma once

#include "IBaseIo.h"
#include "base/Bytes.h"

#include <mutex>

namespace intake {

/// The read-ahead base of inputs on a plain byte stream: a 2 MiB buffer filled by 64 KiB lower reads, sliding by
/// 512 KiB, so that a demultiplexer's many small reads and short seeks cost no system call. A concrete input gives the
/// lower stream through the hooks.
///
/// Reads and seeks come from the source's thread; open, close and interrupt are serialised by a lock, so that an
/// interrupting thread never races the making of the stream.
class BufIo : public IBaseIo {
public:
    static constexpr std::size_t kBufferSize = 2u << 20;
    static constexpr std::size_t kLowerRead = 65536;

    ~BufIo() override;

    QM2Result IoOpen(const IoOpenParam& param) override;
    void IoClose() override;
    std::int32_t IoRead(std::span<std::uint8_t> into) override;
    /// Origins as always: 0 the start, 1 the end, 2 the current position.
    QM2Result IoSeek(const IoSeekParam& param) override;
    void IoInterrupt(bool interrupt) override;

protected:
    using Stream = void*;
    /// `endOnEmpty`: a read that finds nothing answers the end.
    explicit BufIo(bool endOnEmpty) : m_endOnEmpty(endOnEmpty) {}

    virtual Stream BIoOpen(const std::string& path) = 0;
    virtual void BIoClose(Stream stream) = 0;
    /// 0 or less at the end or on failure.
    virtual std::int64_t BIoRead(Stream stream, std::span<std::uint8_t> into) = 0;
    virtual QM2Result BIoSeek(Stream stream, SeekOrigin origin, std::int64_t offset) = 0;
    virtual void BIoInterrupt(Stream, bool) {}
    virtual QM2Result BIoOpenCheck(Stream) { return QM2_OK; }
    /// -1 when unknown.
    virtual std::int64_t BIoSize(Stream stream) = 0;

    /// What the lower stream has been asked for; for tests.
    std::size_t lowerReads() const { return m_lowerReads; }
    std::size_t lowerSeeks() const { return m_lowerSeeks; }

private:
    enum class State { Closed, Opening, Open, Closing };

    std::size_t copyBuffered(std::span<std::uint8_t> into);
    bool fillBuffer();

    std::mutex m_mutex; ///< The stream handle, against open, close and interrupt.
    Stream m_hStream = nullptr;
    State m_state = State::Closed;
    zr::Bytes m_buffer;
    std::int64_t m_windowStart = 0;
    std::int64_t m_windowEnd = 0;
    bool m_endOnEmpty;
    bool m_interrupted = false;
    std::size_t m_lowerReads = 0;
    std::size_t m_lowerSeeks = 0;
};

/// A local file behind the read-ahead buffer (input kind 9). Files of 2 GiB and more use the 64-bit file functions.
class FileBufIo final : public BufIo {
public:
    FileBufIo() : BufIo(true) {}
    ~FileBufIo() override;
    IoType type() const override { return IoType::FileBuf; }
    using BufIo::lowerReads;
    using BufIo::lowerSeeks;

private:
    Stream BIoOpen(const std::string& path) override;
    void BIoClose(Stream stream) override;
    std::int64_t BIoRead(Stream stream, std::span<std::uint8_t> into) override;
    QM2Result BIoSeek(Stream stream, SeekOrigin origin, std::int64_t offset) override;
    std::int64_t BIoSize(Stream) override { return m_size; }

    bool m_largeFile = false;
    std::int64_t m_size = -1;
};

} // namespace intake
