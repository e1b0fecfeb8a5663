/*
 * Keeps STUN requests in a map by transaction id and resends each through delayed messages to the
 * thread until a response arrives or its transmissions are used up. send() and the timer both go
 * through transmit(), which also reports the timeout.
 */
#include "flowrelay/p2p/ice/StunRequest.h"

#include "flowrelay/p2p/base/Thread.h"

#include <algorithm>

namespace TRBP2P {
namespace {

constexpr std::uint32_t kMsgRetransmit = 1;

} // namespace

stunRequestManager::stunRequestManager(TRBBase::thread& thread, sender send, stunRetransmitTiming schedule)
    : m_thread(thread), m_send(std::move(send)), m_timing(schedule) {}

stunRequestManager::~stunRequestManager() {
    m_thread.clear(this);
}

void stunRequestManager::send(const stunMessage& request, answer onAnswer) {
    // Serialised once, so each retransmission carries identical bytes and the same transaction id.
    outstanding entry{request, request.write(), std::move(onAnswer), 0, m_timing.firstRetransmitMs};
    const std::string id = request.transactionId();
    m_requests[id] = std::move(entry);
    transmit(id);
}

void stunRequestManager::transmit(const std::string& transactionId) {
    const auto found = m_requests.find(transactionId);
    // Timers aren't cancelled when a response arrives; a late one finds no entry and ends here.
    if (found == m_requests.end())
        return;
    outstanding& entry = found->second;
    if (entry.sent >= m_timing.transmissions) {
        // The entry is removed before the callback runs, because the callback may send again and
        // change the map.
        answer onAnswer = std::move(entry.onAnswer);
        const stunMessage request = std::move(entry.request);
        m_requests.erase(found);
        onAnswer(nullptr, request);
        return;
    }
    m_send(entry.bytes);
    ++entry.sent;
    // With the default timing the waits are 250, 500, 1000, 1600 and 1600 ms, then the final 1600,
    // so the timeout comes 6550 ms after the first transmission.
    const int delay = entry.sent >= m_timing.transmissions ? m_timing.finalWaitMs : entry.nextDelayMs;
    entry.nextDelayMs = std::min(entry.nextDelayMs * 2, m_timing.maxRetransmitMs);
    m_thread.postDelayed(delay, this, kMsgRetransmit,
                         std::make_unique<TRBBase::typedMessageData<std::string>>(transactionId));
}

bool stunRequestManager::checkResponse(const stunMessage& response) {
    const auto found = m_requests.find(response.transactionId());
    if (found == m_requests.end() || !(response.isSuccessResponse() || response.isErrorResponse()))
        return false;
    answer onAnswer = std::move(found->second.onAnswer);
    const stunMessage request = std::move(found->second.request);
    m_requests.erase(found);
    onAnswer(&response, request);
    return true;
}

// Drops the requests without calling their answers.
void stunRequestManager::clear() {
    m_requests.clear();
    m_thread.clear(this);
}

void stunRequestManager::onMessage(TRBBase::message& msg) {
    if (const auto* id = msg.dataAs<TRBBase::typedMessageData<std::string>>())
        transmit(id->data);
}

} // namespace TRBP2P
