#pragma once

#include "ISplitterIoInterface.h"
#include "engine/include/QM2ConfigValues.h"
#include "engine/platform/PlatTime.h"
#include "engine/plugins/StreamIntake/base/SourceLog.h"
#include "engine/plugins/StreamIntake/base/UrlKinds.h"

#include <atomic>
#include <optional>
#include <string>

namespace intake {

/// What a source tells its input layer. Each layer reads the fields that concern it; a time of 0 keeps its default.
struct IoOpenParam {
    PlatTimeSource now = PlatGetTickCount;
    std::string url;
    std::uint32_t connectTimeoutMs = 0;
    std::uint32_t receiveTimeoutMs = 0;
    /// HTTP: this long without data since the rate was last measured is the end of the data, whatever the receive
    /// time-out says.
    std::uint32_t silenceEndMs = 10000;

    std::string httpHeaders; ///< Lines of "Name: value".
    std::string httpsCertFile;
    std::string requestId;
    std::uint32_t reconnectCount = 0; ///< How often a source may open it again after a failure.
    std::uint32_t bitrateWindowMs = 0;
    bool sizeKnown = false;       ///< Nobody needs the length, so no request is spent on it.
    bool followsLocation = false; ///< HTTP: a redirect is followed, and locationUrl tells where to.

    std::int32_t streamHandle = 0;

    // A direct link of the old kind, without a handle of the transport.
    static constexpr std::uint32_t kLinkLive = 0xFFFB;
    static constexpr std::uint32_t kLinkRecording = 0xFFFD; ///< From linkStartMs to linkEndMs.
    std::uint32_t linkMode = 0;
    std::int64_t linkStartMs = 0;
    std::int64_t linkEndMs = 0;
    bool disuseTurn = false;          ///< No relay over TURN.
    QM2ExternalBuffer externalBuffer; ///< What the application pushes into.
};

struct IoSeekParam {
    SeekOrigin origin = SeekOrigin::Begin;
    std::int64_t offset = 0;
};

/// Where a source's bytes come from. One thread opens, reads, seeks and closes; IoInterrupt, setPaused and the queries
/// may come from any. It is shared, so that a caller can interrupt it while the worker waits inside.
class IBaseIo : public ISplitterIoInterface {
public:
    /// What an HTTP input tells of its transfer when its source lets go of it.
    struct TransferFigures {
        std::uint64_t downloadedBytes = 0;
        std::uint32_t bitrate = 0;
        std::uint32_t silenceEndMs = 0;
        std::uint32_t receiveTimeoutMs = 0;
    };

    /// From IoRead: the data has ended, or failed when lastError says so.
    static constexpr std::int32_t kReadEnd = -1;
    /// From IoRead: the source gives up, whatever it has left to play.
    static constexpr std::int32_t kReadTimeout = -2;

    virtual IoType type() const = 0;
    virtual QM2Result IoOpen(const IoOpenParam& param) = 0;
    virtual void IoClose() = 0;
    /// The bytes copied; 0 when none is there yet.
    virtual std::int32_t IoRead(std::span<std::uint8_t> into) = 0;
    virtual QM2Result IoSeek(const IoSeekParam& param) = 0;
    /// Ends a waiting call at once, and later ones too until it is called with false.
    virtual void IoInterrupt(bool interrupt) = 0;

    /// Silence is to be expected for now.
    virtual void setPaused(bool) {}
    /// The picture is full HD, for a layer that sizes its reading ahead by that.
    virtual void setHighDefinition(bool) {}
    virtual std::uint32_t bitrate() const { return 0; }
    /// Only HTTP inputs have any.
    virtual std::optional<TransferFigures> transferFigures() const { return std::nullopt; }
    /// How the link to the camera runs, for an input that knows it.
    virtual std::optional<std::uint32_t> connectionType() const { return std::nullopt; }
    /// Where the server sent the request to; empty when it answered it itself.
    virtual std::string locationUrl() const { return {}; }

    /// The protocol's own word on a failure, such as an HTTP status.
    std::int32_t statusCode() const { return m_dwStatusCode; }
    std::int32_t lastError() const { return m_lLastErr; }
    /// What the input has brought in, in KiB.
    float totalReadKiB() const { return static_cast<float>(receivedBytes()) / 1024; }
    virtual std::uint64_t receivedBytes() const { return m_bytesReceived; }
    /// From opening to the first byte.
    std::uint32_t connectCostMs() const { return m_dwIOConnectCost; }
    /// Before IoOpen.
    void setLog(SourceLog log) { m_log = log; }

    QM2Result Read(std::span<std::uint8_t> into, std::size_t& bytesRead) final {
        const std::int32_t count = IoRead(into);
        if (count <= 0)
            return QERR_HTTP_EOF;
        bytesRead = static_cast<std::size_t>(count);
        return QM2_OK;
    }
    QM2Result Seek(SeekOrigin origin, std::int64_t offset) final { return IoSeek({origin, offset}); }
    std::int64_t Tell() const final { return m_position; }
    std::int64_t EndPosition() const final { return m_llFileSize; }

protected:
    SourceLog m_log;
    std::atomic<std::int32_t> m_dwStatusCode = 0;
    std::atomic<std::int32_t> m_lLastErr = 0;
    std::atomic<std::int64_t> m_llFileSize = 0;
    std::atomic<std::int64_t> m_position = 0;
    std::atomic<std::uint64_t> m_bytesReceived = 0;
    std::atomic<std::uint32_t> m_dwIOConnectCost = 0;
};

} // namespace intake
