#include "TransportLink.h"

#include "RelayLookup.h"
#include "flowrelay/include/FlowRelay.h"

#include <QRandomGenerator>

using namespace TRB;

namespace {

constexpr int kAllMessageTypes = 0;
constexpr unsigned kCommandIdLimit = 9999999;

} // namespace

bool TransportLink::open(const TsConnectParam& block, TsCreateFlags flags, MessageHandler onMessage) {
    const _tagtsParam param{.pParam1 = &block};
    m_onMessage = std::move(onMessage);
    m_handle = KX_player_ts_create(&param, flags);
    if (!isOpen())
        return false;

    KX_player_set_cbuser(m_handle, this);
    if (m_onMessage)
        KX_player_set_common_callback(m_handle, &onCommonMessage, kAllMessageTypes);
    KX_player_set_internal_callback(m_handle, &FlowRelayInternalCallBack);
    return true;
}

int TransportLink::close() {
    const TsHandle handle = m_handle.exchange(kNoHandle);
    return handle == kNoHandle ? 0 : KX_player_ts_destroy(handle);
}

void TransportLink::startStream(const HRStartPlayInfo& info) const {
    KX_player_start_playback(m_handle, true, info.cameraTime, info.channelMode, info.requestText.c_str(),
                             info.params.empty() ? nullptr : info.params.c_str());
}

void TransportLink::stopStream() const {
    KX_player_start_playback(m_handle, false, 0, EuChannelMode::Relay, nullptr, nullptr);
}

int TransportLink::sendToCamera(const std::string& deviceId, const std::string& message, std::chrono::milliseconds wait,
                                int channelNo, MessageRoute route) const {
    const unsigned commandId = QRandomGenerator::global()->bounded(kCommandIdLimit);
    return KX_player_send_xmpprelaymsg(m_handle, deviceId.c_str(), message.c_str(), /*isRequest=*/true,
                                       static_cast<int>(wait.count()), /*hasCommandId=*/true, commandId, channelNo,
                                       /*notify=*/false, /*type=*/0, nullptr, nullptr, route);
}

void TransportLink::FlowRelayInternalCallBack(int kind, char* json, void* link) {
    const std::string answer = answerRelayLookup(kind, FlowRelayInternalNotice::fromJson(json ? json : ""));
    KX_player_update_relay_address(static_cast<TransportLink*>(link)->handle(), answer.c_str(), kLookupAnswerPort);
}

void TransportLink::onCommonMessage(char* message, void* link) {
    if (message)
        static_cast<TransportLink*>(link)->m_onMessage(message);
}
