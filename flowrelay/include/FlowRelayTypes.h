// The records, codes and callback types of the stream transport's interface
// (FlowRelay.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace TRB {

/// Names one session with a camera or with the service: a small positive id
/// that is never reused.
using TsHandle = std::int32_t;
inline constexpr TsHandle kNoHandle = 0;

enum StreamErrorCode : int {
    kStreamOk = 0,
    kStreamFailed = -1,
    kStreamUnknownHandle = -30,
    kStreamBadParameter = -31,
    kStreamTimeout = -34,       ///< A timeline or thumbnail query was not answered in time.
    kStreamSdCardTimeout = -37, ///< The SD-card query was not answered in time.
    kStreamNoData = -39,        ///< The answer carried nothing.
    kStreamBusy = -45,          ///< Another query of the same kind runs on this handle.
    kStreamStopped = -47,       ///< The handle was destroyed during the query.

    // Why the link is down. The transport keeps trying whatever the reason.
    kStreamLookupFailed = -60,
    kStreamConnectFailed = -61,
    kStreamUntrustedPeer = -62, ///< The TLS handshake or the certificate check failed.
    kStreamLoginRefused = -63,
    kStreamConnectionLost = -64,
    kStreamProtocolError = -65,
    kStreamCameraOffline = -66,

    kStreamBufferTooSmall = -70, ///< The next record alone is larger than the
                                 ///< reader's buffer; it stays queued.
};

/// Bits of the flag word of KX_player_ts_create. The transport accepts further
/// bits and ignores them.
enum TsCreateFlags : int {
    kTsWebSocket = 0x80,     ///< A session with the service itself, not with one camera.
    kTsP2PBuffer = 0x1000,   ///< Media may take the peer-to-peer path.
    kTsAccessPoint = 0x2000, ///< Connect straight to a camera on the LAN.

    kTsWebSocketSession = 198,
    kTsCloudStream = 4710,
    kTsAccessPointStream = 12900,
};

enum class EuChannelMode : int { None = -1, Relay = 0, P2PDynamic = 1, P2P = 2, Return = 3, AutoSelect = 4 };

/// The path of a relayed message.
enum class MessageRoute : int { P2P = 0, Relay = 1, SameAsStream = 2 };

/// Any level but Off switches the transport's log on.
enum class FlowRelayLogLevel : int { Off = 0, On = 1 };

struct _FlowRelayInitParam {
    std::string stunServer; ///< White space around either address is ignored.
    std::string turnServer;
    std::int32_t stunPort = 0;
    std::int32_t turnPort = 0;
    /// How long a stream in a P2P channel mode waits for its P2P link before it takes the relay; 0 keeps 2000 ms.
    std::int32_t p2pSetupMs = 0;
};

/// The connection block: who connects to what.
struct TsConnectParam {
    static constexpr std::int8_t kOwnDevice = 0;
    static constexpr std::int8_t kSharedDevice = 1;

    std::int8_t mode = kOwnDevice;
    std::uint8_t longtime = 0;
    std::string servername; ///< Dialled, with `port`, only in access-point mode:
                            ///< relays come from the lookup.
    std::string streamname;
    std::int32_t port = 0;
    std::uint8_t keyFlag = 0;
    std::string keyText; ///< In access-point mode, the LAN key that the camera issued.
    std::string username;
    std::string password;
    std::string devicename;
    std::string deviceid;    ///< The client's own id; many handles may share it.
    std::string dstdeviceid; ///< The camera.
    std::string cloudtoken;
    std::string unifiedid;
    std::string shareid;
    std::string productkey;
    std::string purchaseinitpath;
    std::string certificatepath; ///< A PEM file of authorities to trust beside
                                 ///< the system's.
    std::string locale;
    std::string extraText;
    std::string apText1;
    std::string apText2;
    std::int32_t playmode = 0;
    std::int32_t flag = 0;
    std::int32_t channelno = 0;
};

struct _tagtsParam {
    const TsConnectParam* pParam1 = nullptr;
    std::size_t TsParamSize = sizeof(TsConnectParam);
};

/// A LAN camera's new address.
struct _APModeUpdateParam {
    std::string address;
    std::int32_t port = 0;
    std::string apText1;
    std::string apText2;
};

struct SDCardInfo_t {
    std::int64_t freeBytes = 0;
    std::int64_t totalBytes = 0;
    std::int32_t status = 0;
};

// Timeline times are in ms since 1970 UTC.

struct _TCP_INTIMELINEPARAM {
    std::int64_t startTime = 0;
    std::int64_t endTime = 0;
    std::int64_t pageSize = 0;
};

struct TimelineSection {
    std::int64_t startTime = 0;
    std::int64_t endTime = 0;
};

struct TimelineEvent {
    std::string type; ///< A decimal number.
    std::int64_t startTime = 0;
    std::int64_t endTime = 0;
};

/// All pages joined, newest first.
struct _TCP_OUTTIMELINEPARAM {
    std::vector<TimelineEvent> events;
    std::vector<TimelineSection> sections;
};

/// The wanted shape of a thumbnail; {0, 0} leaves it to the camera.
struct _Aspect_Ratio_ {
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// The callbacks of one handle run one at a time on a thread of that handle,
// with no lock of the transport held.

/// The link came up (kStreamOk) or went down (a StreamErrorCode). `detail` is
/// null.
using TsStatusCallback = void (*)(int status, void* detail, void* user);

/// A refused lookup: `type` is a TsNoticeType, `json` the service's reply of
/// `length` characters, `data` null.
using TsTypeCallback = void (*)(int type, int length, void* json, unsigned char* data, void* user);
enum TsNoticeType : int { kNoticeAccessDenied = 7, kNoticeShareGone = 11 };

/// Asks for a relay address, to be handed over with
/// KX_player_update_relay_address, from inside the callback or later. `kind` is
/// a TsLookupKind; `json` has "token", "timeout", "deviceid", "channelname" and
/// "channelno", and for a shared device "shareid" and "streamname" too.
using TsInternalCallback = void (*)(int kind, char* json, void* user);
enum TsLookupKind : int { kLookupOwnDevice = 0, kLookupSharedDevice = 1 };

/// A pushed or relayed message: JSON with "type", "deviceid", "cmdid",
/// "eventfrom" and "relayxmppmsg".
using TsCommonCallback = void (*)(char* message, void* user);

} // namespace TRB
