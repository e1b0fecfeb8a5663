/*
 * Splits a request in two: the work goes to the pool, while the reply handler stays in m_handlers
 * on the owner's thread. Only a ticket number comes back, through m_answered.
 */
#include "RequestQueue.h"

void RequestQueue::enqueue(TaskPool::Task request, TaskPool::Task onReply) {
    const std::uint64_t ticket = m_nextTicket++;
    m_handlers.emplace(ticket, std::move(onReply));
    m_pool.post([this, ticket, request = std::move(request)] {
        request();
        const std::lock_guard lock(m_mutex);
        m_answered.push_back(ticket);
        QMetaObject::invokeMethod(this, &RequestQueue::deliver, Qt::QueuedConnection);
    });
}

void RequestQueue::deliver() {
    std::unique_lock lock(m_mutex);
    // Each ticket pushed queues one deliver(), so the deque is not empty here.
    const std::uint64_t ticket = m_answered.front();
    m_answered.pop_front();
    lock.unlock();
    m_handlers.extract(ticket).mapped()();
}
