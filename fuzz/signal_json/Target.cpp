// What the relay hands the P2P library as JSON: signalling messages of peers and the signalling server, and the
// server's answer to the request for ICE servers. A first byte 'i' makes the rest one ICE server reply; any other
// makes it signalling messages, one a line, which the session manager routes in turn, here as on the client's main
// thread.
//
// The channels that requests open are refused, as by a client whose channels are all in use, so that no transport
// starts; the session, its channel and the transport's check of the candidates read each message all the same.
#include "base/Json.h"
#include "base/Redact.h"
#include "flowrelay/p2p/base/Thread.h"
#include "flowrelay/p2p/ice/Candidate.h"
#include "flowrelay/p2p/tunnel/channel/TunnelChannel.h"
#include "flowrelay/p2p/tunnel/client/IceReply.h"
#include "flowrelay/p2p/tunnel/signal/Session.h"
#include "flowrelay/p2p/tunnel/signal/SessionManager.h"

#include <json/value.h>
#include <json/writer.h>

#include <string_view>
#include <utility>
#include <vector>

namespace {

using namespace TRBP2P;

class Client final : public sessionClient, public channelOwner {
public:
    Client() : m_thread(TRBBase::thread::current()), m_manager(nullptr, m_thread, m_thread, this) {}

    void receive(std::string_view text) {
        const Json::Value message = zr::parseJson(text);
        if (message.isNull())
            return; // refused before it reaches the manager
        m_manager.onIncomingMessage(message);
        for (const Json::Value& each : zr::JsonMembers(message).array("candidates")) {
            candidate read;
            (void)readCandidate(each, false, &read);
        }
        drain();
    }

    /// Closes what the messages opened, as the client closes a channel.
    void end() {
        for (const auto& [made, channel] : m_made) {
            if (channel)
                channel->releaseChannel();
            m_manager.eraseSession(made->transactionId());
            delete made;
        }
        m_made.clear();
        drain();
    }

    void onCreateChannel(session* made, bool create) override {
        m_made.emplace_back(made, create ? new tunnelChannel(this, made, m_thread) : nullptr);
    }
    void onDestroyChannel(session*) override {}

    void chanStatusHandler(const std::string&, std::uint8_t, std::uint8_t, std::uint8_t) override {}
    void reportSessionStatus(const std::string&, const sessionReference&, std::uint8_t) override {}
    void deliverSessionData(const std::string&, const sessionReference&, const std::uint8_t*, std::size_t) override {}
    void reportRoundTripTime(const std::string&, int) override {}
    bool channelsOverLimit() override { return true; }
    sessionRegistry& sessions() override { return m_registry; }

private:
    /// Runs what the messages posted: the refusals and the closes that follow them.
    void drain() {
        TRBBase::message next;
        while (m_thread->get(next, 0))
            m_thread->dispatch(next);
    }

    TRBBase::thread* m_thread;
    sessionManager m_manager;
    sessionRegistry m_registry;
    std::vector<std::pair<session*, tunnelChannel*>> m_made;
};

void iceServers(std::string_view text) {
    const Json::Value reply = zr::parseJson(text);
    std::string fault;
    const auto read = readIceReply(reply, fault);
    if (!read || read->failed)
        return;
    (void)zr::redact(Json::StyledWriter().write(reply));
    if (read->lifetimeSeconds > 0)
        (void)iceRefreshDelayMs(read->lifetimeSeconds);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] == 'i') {
        iceServers(rest);
        return 0;
    }
    static Client client;
    for (std::size_t start = 0; start <= rest.size();) {
        const std::size_t end = std::min(rest.find('\n', start), rest.size());
        client.receive(rest.substr(start, end - start));
        start = end + 1;
    }
    client.end();
    return 0;
}
