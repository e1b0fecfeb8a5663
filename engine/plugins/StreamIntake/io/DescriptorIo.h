#pragma once

#include "BufIo.h"

namespace intake {

/// What a descriptor URL names: "fd://" number "?" and pairs "offset=" and "length=" joined by "&".
struct DescriptorUrl {
    std::int64_t descriptor = 0; ///< 0 when the URL names none.
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
};
/// Nothing for a URL of `limit` characters or more.
std::optional<DescriptorUrl> parseDescriptorUrl(std::string_view url, std::size_t limit);

/// A block input on a descriptor URL (input kind 10). It delivers no bytes: a descriptor URL opens and plays nothing.
class FileDescriptorBufIo final : public BufIo {
public:
    FileDescriptorBufIo() : BufIo(true) {}
    ~FileDescriptorBufIo() override { IoClose(); }
    IoType type() const override { return static_cast<IoType>(10); }
    const DescriptorUrl& target() const { return m_target; }

private:
    Stream BIoOpen(const std::string& url) override;
    void BIoClose(Stream) override { m_log.info("FileDescriptorBufIo::BIoClose\r\n"); }
    std::int64_t BIoRead(Stream, std::span<std::uint8_t>) override { return 0; }
    QM2Result BIoSeek(Stream stream, SeekOrigin, std::int64_t offset) override {
        return stream && offset >= 0 ? QM2_OK : QM2_ERR_INVALID_PARAM;
    }
    std::int64_t BIoSize(Stream) override { return static_cast<std::int64_t>(m_target.length); }

    DescriptorUrl m_target;
};

/// A plain input on a descriptor URL (input kind 6); its reads answer the end.
class FileDescriptorIo final : public IBaseIo {
public:
    IoType type() const override { return IoType::Descriptor; }
    QM2Result IoOpen(const IoOpenParam& param) override;
    void IoClose() override { m_target = {}; }
    std::int32_t IoRead(std::span<std::uint8_t>) override { return kReadEnd; }
    /// Positions count from the start offset of the URL.
    QM2Result IoSeek(const IoSeekParam& param) override;
    void IoInterrupt(bool) override {}

private:
    DescriptorUrl m_target;
};

} // namespace intake
