#include "Exchange.h"

#include "flowrelay/link/Link.h"

namespace TRB {
namespace {

/// Long enough to bridge a first connection, short enough that no camera turns long after the click.
constexpr Milliseconds kMessageLifetime{10'000};
constexpr std::size_t kMaxHeldMessages = 256;

} // namespace

bool Exchange::send(relay::Envelope message, Milliseconds wait) {
    const auto now = Clock::now();
    const auto item =
        std::make_shared<Item>(Item{std::move(message), now + std::max(wait, kMessageLifetime), false, {}});
    std::unique_lock lock(m_mutex);
    dropExpiredMessages();
    if (m_aborted || m_messages.size() >= kMaxHeldMessages)
        return false;
    m_messages.push_back(item);
    lock.unlock();
    m_onQueued();

    lock.lock();
    m_changed.wait_until(lock, now + wait, [&] { return item->sent || m_aborted; });
    return item->sent;
}

StreamErrorCode Exchange::ask(relay::Envelope query, Clock::time_point deadline, relay::Envelope& answer) {
    std::unique_lock lock(m_mutex);
    query.set_query_id(++m_lastQueryId);
    const auto item = m_queries.insert(m_queries.end(), Item{std::move(query), deadline, false, {}});
    lock.unlock();
    m_onQueued();

    lock.lock();
    m_changed.wait_until(lock, deadline, [&] { return item->answer || m_aborted; });
    auto received = std::move(item->answer);
    m_queries.erase(item);
    if (!received)
        return m_aborted ? kStreamStopped : kStreamTimeout;
    answer = std::move(*received);
    return kStreamOk;
}

void Exchange::abort() {
    const std::lock_guard lock(m_mutex);
    m_aborted = true;
    m_changed.notify_all();
}

void Exchange::sendOver(Link& link) {
    const std::lock_guard lock(m_mutex);
    dropExpiredMessages();
    for (const auto& item : std::exchange(m_messages, {})) {
        link.send(item->message);
        item->sent = true;
    }
    for (Item& query : m_queries) {
        if (!std::exchange(query.sent, true))
            link.send(query.message);
    }
    m_changed.notify_all();
}

void Exchange::acceptAnswer(relay::Envelope& answer) {
    const std::lock_guard lock(m_mutex);
    const auto query = std::ranges::find(m_queries, answer.query_id(), [](auto& q) { return q.message.query_id(); });
    if (query == m_queries.end())
        return;
    query->answer = std::move(answer);
    m_changed.notify_all();
}

void Exchange::onLinkDown() {
    const std::lock_guard lock(m_mutex);
    for (Item& query : m_queries)
        query.sent = false;
}

void Exchange::dropExpiredMessages() {
    m_messages.remove_if([now = Clock::now()](const auto& item) { return item->expiry < now; });
}

} // namespace TRB
