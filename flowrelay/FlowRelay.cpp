// The exported functions: argument checks, the handle's session, and result codes.
#include "flowrelay/include/FlowRelay.h"

#include "Log.h"
#include "base/Json.h"
#include "base/Text.h"
#include "flowrelay/link/RelayLookup.h"
#include "flowrelay/peer/PeerClient.h"
#include "flowrelay/session/Session.h"
#include "flowrelay/session/SessionRegistry.h"

#include <algorithm>
#include <atomic>

#include <json/value.h>

namespace TRB {
namespace {

constexpr int kSent = 0;
constexpr int kNotSent = 1;
constexpr int kTalkingDirectly = 0;
constexpr int kTalkingOverRelay = 1;
constexpr Milliseconds kDefaultWait{3000};

std::atomic_bool g_initialised;

std::shared_ptr<Session> sessionOf(TsHandle handle) {
    return SessionRegistry::instance().find(handle);
}

bool isEmpty(const char* text) {
    return !text || !*text;
}

Milliseconds waitOrDefault(int ms) {
    return ms > 0 ? Milliseconds(ms) : kDefaultWait;
}

StreamRequest streamRequest(std::int64_t cameraTimeMs, EuChannelMode mode, const char* playParams) {
    const Json::Value params = zr::parseJsonObject(playParams ? playParams : "");
    const auto number = [&](const char* key, std::int64_t fallback) -> std::int64_t {
        return params[key].isInt64() ? params[key].asInt64() : fallback;
    };
    return {.startTimeMs = cameraTimeMs > 0 ? cameraTimeMs : number("start_time", 0),
            .endTimeMs = number("end_time", 0),
            .hd = number("hd_sd", 1) != 0,
            .mode = mode};
}

bool hasRoute(const Session& session, MessageRoute route) {
    return route == MessageRoute::SameAsStream ||
           route == (session.isAccessPoint() ? MessageRoute::P2P : MessageRoute::Relay);
}

int sendText(Session& session, relay::Envelope message, int waitMs) {
    if (message.ByteSizeLong() > kMaxMessageBytes)
        return kNotSent;
    return session.send(std::move(message), waitOrDefault(waitMs)) ? kSent : kNotSent;
}

int refuseText(const Session& session) {
    session.log("invalid xmpp msg.");
    return kNotSent;
}

} // namespace

int KX_player_flowrelay_init(const _FlowRelayInitParam* param) {
    if (param && param->p2pSetupMs > 0)
        Session::setP2PSetupTimeout(Milliseconds(param->p2pSetupMs));
    if (param && !param->stunServer.empty() && !param->turnServer.empty()) {
        const std::string stun(zr::trimmed(param->stunServer));
        const std::string turn(zr::trimmed(param->turnServer));
        log::write("init", "STUN server " + stun + ", TURN server " + turn);
        PeerClient::start(stun, param->stunPort, turn, param->turnPort);
    }
    return g_initialised.exchange(true) ? kStreamFailed : kStreamOk;
}

void KX_player_set_log_level(FlowRelayLogLevel level) {
    log::setEnabled(level != FlowRelayLogLevel::Off);
}

void KX_player_set_log_path(const char* folder) {
    if (!isEmpty(folder))
        log::setFolder(folder);
}

const char* KX_player_get_version() {
    return "FlowRelay 1.0";
}

TsHandle KX_player_ts_create(const _tagtsParam* param, int flags) {
    if (!param || !param->pParam1 || param->TsParamSize != sizeof(TsConnectParam) ||
        !Session::isComplete(*param->pParam1, flags))
        return kNoHandle;
    try {
        return SessionRegistry::instance().add(std::make_shared<Session>(*param->pParam1, flags));
    } catch (const std::system_error&) {
        log::write(param->pParam1->dstdeviceid, "start buffer failed!");
        return kNoHandle;
    }
}

int KX_player_ts_destroy(TsHandle handle) {
    return SessionRegistry::instance().destroy(handle) ? kStreamOk : kStreamFailed;
}

void KX_player_set_cbuser(TsHandle handle, void* user) {
    if (const auto session = sessionOf(handle))
        session->callbacks().setUser(user);
}

void KX_player_set_callback(TsHandle handle, TsStatusCallback callback) {
    if (const auto session = sessionOf(handle))
        session->callbacks().setStatusCallback(callback);
}

void KX_player_set_type_callback(TsHandle handle, TsTypeCallback callback) {
    if (const auto session = sessionOf(handle))
        session->callbacks().setTypeCallback(callback);
}

void KX_player_set_internal_callback(TsHandle handle, TsInternalCallback callback) {
    if (const auto session = sessionOf(handle))
        session->callbacks().setInternalCallback(callback);
}

void KX_player_set_common_callback(TsHandle handle, TsCommonCallback callback, int type) {
    if (const auto session = sessionOf(handle))
        session->callbacks().setCommonCallback(callback, type);
}

int KX_player_update_relay_address(TsHandle handle, const char* text, int port) {
    const auto session = sessionOf(handle);
    if (!session)
        return kStreamUnknownHandle;
    if (!text)
        return kStreamBadParameter;
    if (port == kLookupAnswerPort)
        session->acceptLookupAnswer(text);
    else
        session->dialRelay({text, port, {}});
    return kStreamOk;
}

int KX_player_update_apmode_param(TsHandle handle, const _APModeUpdateParam* param) {
    const auto session = sessionOf(handle);
    if (!session)
        return kStreamUnknownHandle;
    if (!session->isAccessPoint())
        return kStreamFailed;
    if (!param || param->address.empty() || param->port <= 0)
        return kStreamBadParameter;
    session->moveLanCamera(param->address, param->port);
    return kStreamOk;
}

int KX_player_pre_setup_p2p_channel(TsHandle handle, const char*) {
    const auto session = sessionOf(handle);
    if (!session)
        return kStreamUnknownHandle;
    return session->prepareP2P() ? kStreamOk : kStreamFailed;
}

int KX_player_start_playback(TsHandle handle, bool start, std::int64_t cameraTimeMs, EuChannelMode mode, const char*,
                             const char* playParams) {
    const auto session = sessionOf(handle);
    if (!session)
        return kStreamFailed;
    if (start)
        session->startStream(streamRequest(cameraTimeMs, mode, playParams));
    else
        session->stopStream();
    return kStreamOk;
}

std::int32_t KX_player_read_data(TsHandle handle, unsigned char* buffer, std::int32_t length) {
    const auto session = sessionOf(handle);
    if (!session)
        return kStreamFailed;
    return buffer && length > 0 ? session->read({buffer, std::size_t(length)}) : 0;
}

std::int64_t KX_player_get_ipcamtime(TsHandle handle) {
    const auto session = sessionOf(handle);
    return session ? session->stream().cameraTimeMs() : -1;
}

int KX_player_add_audiobuffer(TsHandle handle, AudioBuffer* buffer) {
    const auto session = sessionOf(handle);
    if (!session)
        return kStreamFailed;
    if (!buffer)
        return 0;
    session->startTalk(*buffer);
    return session->isAccessPoint() && session->stream().isStarted() ? kTalkingDirectly : kTalkingOverRelay;
}

void KX_player_remove_audiobuffer(TsHandle handle) {
    if (const auto session = sessionOf(handle))
        session->stopTalk();
}

int KX_player_send_app_message(TsHandle handle, const char* text, int waitMs, const char*) {
    const auto session = sessionOf(handle);
    if (!session)
        return kStreamUnknownHandle;
    if (isEmpty(text))
        return refuseText(*session);
    relay::Envelope message;
    message.mutable_app_message()->set_text(text);
    return sendText(*session, std::move(message), waitMs);
}

int KX_player_send_xmpprelaymsg(TsHandle handle, const char* deviceId, const char* message, bool isRequest, int waitMs,
                                bool hasCommandId, unsigned commandId, int channelNo, bool, int type, const char*,
                                const char*, MessageRoute route) {
    const auto session = sessionOf(handle);
    if (!session)
        return kNotSent;
    if (!hasRoute(*session, route)) {
        session->log("cannot send xmpp message");
        return kStreamFailed;
    }
    if (isEmpty(message) || (!isRequest && (isEmpty(deviceId) || !hasCommandId)))
        return refuseText(*session);

    relay::Envelope envelope;
    relay::Relayed& relayed = *envelope.mutable_relayed();
    relayed.set_device_id(deviceId ? deviceId : "");
    relayed.set_text(message);
    relayed.set_is_request(isRequest);
    relayed.set_command_id(hasCommandId ? commandId : 0);
    relayed.set_channel_no(channelNo);
    relayed.set_type(type);
    return sendText(*session, std::move(envelope), waitMs);
}

int KX_player_query_sdcard_info(TsHandle handle, SDCardInfo_t* info, const char*) {
    const auto session = sessionOf(handle);
    if (!session)
        return kStreamUnknownHandle;
    return info ? session->queries().sdCard(*info) : kStreamBadParameter;
}

int KX_player_get_timeline_section_list(TsHandle handle, const _TCP_INTIMELINEPARAM* query,
                                        _TCP_OUTTIMELINEPARAM* timeline, const char*, int timeoutMs) {
    if (!g_initialised)
        return kStreamFailed;
    const auto session = sessionOf(handle);
    if (!session)
        return kStreamUnknownHandle;
    if (!query || !timeline)
        return kStreamBadParameter;
    return session->queries().timeline(*query, *timeline, waitOrDefault(timeoutMs));
}

int KX_player_release_timeline_list(_TCP_OUTTIMELINEPARAM* timeline) {
    if (!timeline)
        return 0;
    *timeline = {};
    return 1;
}

std::int32_t KX_player_ts_get_thumbnail(TsHandle handle, unsigned char** image, int* length, _Aspect_Ratio_ ratio,
                                        const char*, const char*, int timeoutMs) {
    const auto session = sessionOf(handle);
    if (!session)
        return kStreamFailed;
    if (!image || !length)
        return kStreamBadParameter;
    std::string jpeg;
    if (const auto result = session->queries().thumbnail(ratio, jpeg, waitOrDefault(timeoutMs)); result != kStreamOk)
        return result;
    *image = new unsigned char[jpeg.size()];
    std::ranges::copy(jpeg, *image);
    *length = int(jpeg.size());
    return kStreamOk;
}

void KX_player_ts_release_thumbnail(TsHandle, unsigned char** image) {
    if (image)
        delete[] std::exchange(*image, nullptr);
}

} // namespace TRB
