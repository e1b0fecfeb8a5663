/*
 * Holds posted messages in two places: an immediate list, served first in, first out, and a heap
 * of delayed ones that move to the end of that list once their trigger is reached. The loop in get
 * does this and, when nothing is due, waits in the socket server, which post, postDelayed and stop
 * wake after changing the state. A process-wide registry lists the published queues for handlers
 * that go away. Its lock is taken before a queue's own, an order that new code must keep.
 */
#include "flowrelay/p2p/base/MessageQueue.h"

#include "flowrelay/p2p/base/Clock.h"
#include "flowrelay/p2p/base/Log.h"
#include "flowrelay/p2p/base/SocketServer.h"

#include <algorithm>

namespace TRBBase {
namespace {

// Every queue, so that a handler going away can take its messages out of all of them.
struct queueRegistry {
    std::mutex mutex;
    std::vector<messageQueue*> queues;
};

queueRegistry& registry() {
    static queueRegistry all;
    return all;
}

} // namespace

messageHandler::~messageHandler() {
    queueRegistry& all = registry();
    // The registry stays locked throughout, so no listed queue can finish unregister, and be
    // destroyed, while it is being cleared.
    std::lock_guard lock(all.mutex);
    for (messageQueue* queue : all.queues)
        queue->clear(this);
}

bool messageQueue::later::operator()(const delayed& a, const delayed& b) const {
    // std::push_heap keeps the greatest first; "greater" here is the later trigger.
    const std::int32_t difference = timeDiff(a.trigger, b.trigger);
    // Example across a wrap of the clock: a trigger of 5 against 0xFFFFFFF0 gives a difference of
    // 21, so 5 counts as later.
    return difference != 0 ? difference > 0 : a.order > b.order;
}

messageQueue::messageQueue(platformSocketServer* server) : messageQueue(server, unpublished{}) {
    publish();
}

messageQueue::messageQueue(platformSocketServer* server, unpublished) : m_server(server) {
    if (!m_server) {
        m_ownServer = std::make_unique<platformSocketServer>();
        m_server = m_ownServer.get();
    }
}

void messageQueue::publish() {
    queueRegistry& all = registry();
    std::lock_guard lock(all.mutex);
    all.queues.push_back(this);
}

messageQueue::~messageQueue() {
    unregister();
    clearEverything();
}

void messageQueue::unregister() {
    queueRegistry& all = registry();
    std::lock_guard lock(all.mutex);
    // Finds nothing the second time, so the base destructor may call this again after a derived
    // one has.
    all.queues.erase(std::remove(all.queues.begin(), all.queues.end(), this), all.queues.end());
}

void messageQueue::clearEverything() {
    std::deque<message> immediate;
    std::vector<delayed> waiting;
    message kept;
    {
        std::lock_guard lock(m_mutex);
        immediate.swap(m_immediate);
        waiting.swap(m_delayed);
        if (m_peekKept)
            kept = std::move(m_kept);
        m_peekKept = false;
    }
    // The data goes here, outside the lock, in case its destructor posts.
}

void messageQueue::wake() {
    m_server->wakeUp();
}

void messageQueue::stop() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    wake();
}

bool messageQueue::isStopping() const {
    std::lock_guard lock(m_mutex);
    return m_stopping;
}

void messageQueue::restart() {
    std::lock_guard lock(m_mutex);
    m_stopping = false;
}

bool messageQueue::get(message& out, int waitMs) {
    {
        std::lock_guard lock(m_mutex);
        if (m_peekKept) {
            out = std::move(m_kept);
            m_peekKept = false;
            return true;
        }
    }
    const std::uint32_t start = timeMs();
    std::uint32_t now = start;
    std::int32_t elapsed = 0;
    // The body runs before the time is checked, so a wait of 0 still hands out a message that is
    // due.
    do {
        processPendingSends();
        int toNextTrigger = -1;
        {
            std::unique_lock lock(m_mutex);
            // Due messages join the end of the immediate list, behind what already waits there.
            while (!m_delayed.empty() && timeReached(now, m_delayed.front().trigger)) {
                std::pop_heap(m_delayed.begin(), m_delayed.end(), later{});
                m_immediate.push_back(std::move(m_delayed.back().msg));
                m_delayed.pop_back();
            }
            if (!m_delayed.empty())
                toNextTrigger = std::max<std::int32_t>(0, timeDiff(m_delayed.front().trigger, now));
            while (!m_immediate.empty()) {
                message next = std::move(m_immediate.front());
                m_immediate.pop_front();
                // A message taken 15 ms after posting is 5 ms past its deadline and is logged as 5
                // + 10 = 15 ms.
                if (next.deadline != 0 && timeDiff(now, next.deadline) > 0)
                    P2P_LOG(logWarn, "TRBBase::messageQueue::get", "id: %u delay: %lu(ms)", next.id,
                            static_cast<unsigned long>(timeDiff(now, next.deadline)) + kLateAfterMs);
                if (next.id != kDisposeId) {
                    out = std::move(next);
                    return true;
                }
                // The lock is let go because the data's destructor may post, and post takes the
                // same non-recursive mutex.
                lock.unlock();
                next.data.reset();
                lock.lock();
            }
            // Checked only once the immediate list is empty: what was due before the stop is still
            // handed out, while delayed messages not yet due stay behind.
            if (m_stopping)
                return false;
        }
        int waitFor = toNextTrigger;
        if (waitMs != kForever) {
            // With 100 ms allowed, 30 elapsed and the next trigger 50 away, the wait is min(70,
            // 50) = 50.
            waitFor = std::max(0, waitMs - elapsed);
            if (toNextTrigger != -1)
                waitFor = std::min(waitFor, toNextTrigger);
        }
        m_server->wait(waitFor, true);
        now = timeMs();
        elapsed = timeDiff(now, start);
    } while (waitMs == kForever || elapsed < waitMs);
    return false;
}

const message* messageQueue::peek(int waitMs) {
    {
        std::lock_guard lock(m_mutex);
        if (m_peekKept)
            return &m_kept;
    }
    message taken;
    if (!get(taken, waitMs))
        return nullptr;
    std::lock_guard lock(m_mutex);
    m_kept = std::move(taken);
    m_peekKept = true;
    // Points into the queue itself: the next get, or a clear that matches, moves the message out.
    return &m_kept;
}

void messageQueue::post(messageHandler* handler, std::uint32_t id, std::unique_ptr<messageData> data,
                        bool timeSensitive) {
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping)
            return;
        message msg{id, timeSensitive ? timeMs() + kLateAfterMs : 0, handler, std::move(data)};
        // 0 means "not time-sensitive"; a deadline that falls on it moves by a millisecond.
        if (timeSensitive && msg.deadline == 0)
            msg.deadline = 1;
        m_immediate.push_back(std::move(msg));
    }
    wake();
}

void messageQueue::postDelayed(int delayMs, messageHandler* handler, std::uint32_t id,
                               std::unique_ptr<messageData> data) {
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping)
            return;
        const std::uint32_t trigger = timeMs() + static_cast<std::uint32_t>(std::max(delayMs, 0));
        m_delayed.push_back({trigger, m_posted++, message{id, 0, handler, std::move(data)}});
        std::push_heap(m_delayed.begin(), m_delayed.end(), later{});
    }
    wake();
}

bool messageQueue::matches(const message& msg, messageHandler* handler, std::uint32_t id) {
    // A dispose message has no handler, so clearing for one handler leaves it alone, but a clear
    // with both defaults drops it, too.
    return (!handler || msg.handler == handler) && (id == kAnyId || msg.id == id);
}

void messageQueue::clear(messageHandler* handler, std::uint32_t id) {
    // Outlives the lock's scope below, so the dropped data is deleted after the unlock and its
    // destructor may post.
    std::vector<message> dropped;
    {
        std::lock_guard lock(m_mutex);
        if (m_peekKept && matches(m_kept, handler, id)) {
            dropped.push_back(std::move(m_kept));
            m_peekKept = false;
        }
        std::deque<message> kept;
        for (message& msg : m_immediate)
            (matches(msg, handler, id) ? dropped.emplace_back() : kept.emplace_back()) = std::move(msg);
        m_immediate.swap(kept);
        std::vector<delayed> waiting;
        for (delayed& entry : m_delayed)
            if (matches(entry.msg, handler, id))
                dropped.push_back(std::move(entry.msg));
            else
                waiting.push_back(std::move(entry));
        m_delayed.swap(waiting);
        // Taking entries out can break the heap order that get relies on, so the heap is rebuilt.
        std::make_heap(m_delayed.begin(), m_delayed.end(), later{});
    }
}

void messageQueue::dispatch(message& msg) {
    // Data that the handler does not move out stays in the message, for the caller to drop.
    if (msg.handler)
        msg.handler->onMessage(msg);
}

int messageQueue::nextDelay() {
    std::lock_guard lock(m_mutex);
    if (!m_immediate.empty())
        return 0;
    if (m_delayed.empty())
        return -1;
    return std::max<std::int32_t>(0, timeDiff(m_delayed.front().trigger, timeMs()));
}

} // namespace TRBBase
