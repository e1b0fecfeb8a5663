// Outstanding STUN requests of one port: retransmission over UDP (RFC 5389, 7.2.1) and matching of responses.
// The port's network thread only.
#pragma once

#include "flowrelay/p2p/base/MessageQueue.h"
#include "flowrelay/p2p/ice/StunMessage.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace TRBBase {
class thread;
}

namespace TRBP2P {

/// When a request is sent again, and when it is given up.
struct stunRetransmitTiming {
    int firstRetransmitMs = 250;
    int maxRetransmitMs = 1600;
    int transmissions = 6;
    /// After the last transmission.
    int finalWaitMs = 1600;
};

class stunRequestManager : public TRBBase::messageHandler {
public:
    /// Writes one request to the network.
    using sender = std::function<void(const std::vector<std::uint8_t>& bytes)>;
    /// The response (or null when the request timed out) and the request's own bytes' message.
    using answer = std::function<void(const stunMessage* response, const stunMessage& request)>;

    stunRequestManager(TRBBase::thread& thread, sender send, stunRetransmitTiming schedule = {});
    ~stunRequestManager() override;

    /// Sends the request now and again until it is answered or times out.
    void send(const stunMessage& request, answer onAnswer);
    /// Hands a received response to its request; false when it answers none of them. The answer may send again.
    bool checkResponse(const stunMessage& response);
    bool hasRequest(const std::string& transactionId) const { return m_requests.count(transactionId) != 0; }
    void clear();

    void onMessage(TRBBase::message& msg) override;

private:
    struct outstanding {
        stunMessage request;
        std::vector<std::uint8_t> bytes;
        answer onAnswer;
        int sent = 0;
        int nextDelayMs;
    };
    void transmit(const std::string& transactionId);

    TRBBase::thread& m_thread;
    sender m_send;
    stunRetransmitTiming m_timing;
    std::map<std::string, outstanding> m_requests;
};

} // namespace TRBP2P
