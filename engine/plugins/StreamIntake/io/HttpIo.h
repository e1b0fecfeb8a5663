#pragma once

#include "HttpTransfer.h"
#include "engine/plugins/StreamIntake/base/BitrateMeter.h"

namespace intake {

/// Fetches a resource over HTTP or HTTPS. IoOpen and IoSeek wait for the server's answer, and fail with
/// QM2_ERR_HTTP_NETWORK unless it is the media; the status code then says why. A body that breaks off or falls silent
/// ends with the last error QM2_ERR_STREAMING_N_TIMEOUT. Whatever the receive time-out, a body that brings nothing for
/// `silenceEndMs` has ended.
class HttpIo final : public IBaseIo {
public:
    /// From IoRead: nothing came for the receive time-out.
    static constexpr std::int32_t kReadSilence = -1000;
    /// As the receive time-out: wait for ever.
    static constexpr std::uint32_t kNoTimeout = 0xFFFFFFFF;

    IoType type() const override { return IoType::Http; }
    QM2Result IoOpen(const IoOpenParam& param) override;
    void IoClose() override;
    std::int32_t IoRead(std::span<std::uint8_t> into) override;
    QM2Result IoSeek(const IoSeekParam& param) override;
    void IoInterrupt(bool interrupt) override;
    /// Over the window when one is set, else since the request.
    std::uint32_t bitrate() const override { return m_bitrate; }
    std::string locationUrl() const override;
    std::optional<TransferFigures> transferFigures() const override {
        return TransferFigures{m_bytesReceived, m_bitrate, m_param.silenceEndMs, m_param.receiveTimeoutMs};
    }
    /// What came from the network: also the bytes that a seek threw away before anyone read them.
    std::uint64_t receivedBytes() const override;

private:
    std::shared_ptr<HttpTransfer> startTransfer(std::shared_ptr<HttpTransfer>& slot, HttpTransfer::Options options,
                                                HttpTransfer::StartFailure& failure);
    HttpTransfer::Progress awaitResponse(HttpTransfer& transfer) const;
    QM2Result request(std::optional<std::int64_t> fromByte);
    std::int64_t getCurl_FileLength();
    void noteData(std::size_t count);
    std::int32_t noteSilence();
    bool hasFallenSilent();
    std::int32_t endData(const HttpTransfer::Progress& progress);

    IoOpenParam m_param;
    std::optional<std::uint32_t> m_openTick;
    std::optional<std::uint32_t> m_silentSince;
    std::uint32_t m_requestTick = 0;
    std::uint32_t m_rateTick = 0;
    bool m_ended = false;
    std::int64_t m_requestOffset = 0;
    BitrateMeter m_window{0};
    std::atomic<std::uint32_t> m_bitrate = 0;

    mutable std::mutex m_mutex; ///< Changes of the fields below, and their use by IoInterrupt.
    std::shared_ptr<HttpTransfer> m_transfer;
    std::shared_ptr<HttpTransfer> m_sizeProbe;
    std::uint64_t m_receivedBefore = 0; ///< By the transfers let go of.
    bool m_interrupted = false;
    std::string m_location;
};

} // namespace intake
