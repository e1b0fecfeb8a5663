#pragma once

#include "TaskPool.h"

#include <QObject>
#include <QPersistentModelIndex>

#include <cstdint>
#include <map>

/// Runs blocking requests on worker threads and hands each result back on the thread that owns the queue. A reply
/// handler never leaves that thread, so it may hold model indexes and pointers.
class RequestQueue : public QObject {
public:
    explicit RequestQueue(size_t maxThreads = 1) : m_pool(maxThreads) {}
    /// Waits for the running requests, drops the others and calls no more handlers.
    ~RequestQueue() override { m_pool.discardQueued(); }

    /// Calls `request()` on a worker and then `onReply(result)` here.
    template <typename Request, typename OnReply>
    void start(Request request, OnReply onReply) {
        auto result = std::make_shared<std::invoke_result_t<Request>>();
        enqueue([result, request = std::move(request)] { *result = request(); },
                [result, onReply = std::move(onReply)] { onReply(*result); });
    }

    /// The same on behalf of a tree node: `onReply(node, result)` gets the node wherever it has moved, and is not
    /// called when the node was removed meanwhile.
    template <typename Request, typename OnReply>
    void startFor(const QModelIndex& node, Request request, OnReply onReply) {
        start(std::move(request), [kept = QPersistentModelIndex(node), wasValid = node.isValid(),
                                   onReply = std::move(onReply)](const auto& result) {
            if (kept.isValid() || !wasValid)
                onReply(QModelIndex(kept), result);
        });
    }

private:
    void enqueue(TaskPool::Task request, TaskPool::Task onReply);
    void deliver();

    std::uint64_t m_nextTicket = 0;
    std::map<std::uint64_t, TaskPool::Task> m_handlers;

    std::mutex m_mutex;
    std::deque<std::uint64_t> m_answered;

    TaskPool m_pool;
};
