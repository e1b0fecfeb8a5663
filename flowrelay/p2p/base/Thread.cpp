#include "flowrelay/p2p/base/Thread.h"

#include "flowrelay/p2p/base/Log.h"
#include "flowrelay/p2p/base/SocketServer.h"

#include <cstdio>
#include <cstring>

namespace TRBBase {
namespace {

thread_local thread* t_current = nullptr;
// The thread object of an OS thread that the library did not start, made on first use.
thread_local std::unique_ptr<thread> t_adopted;

constexpr int kHighPriority = 15;

} // namespace

thread::thread(platformSocketServer* server, const char* name) : messageQueue(server, unpublished{}) {
    if (!name || !*name)
        std::snprintf(m_name, sizeof m_name, "HRP2P%08x",
                      static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(this)));
    else
        std::snprintf(m_name, sizeof m_name, "%s", name);
    publish();
}

thread::~thread() {
    // Before anything of the thread goes: a handler's destructor on another thread may be calling our clear.
    unregister();
    stop();
    clearEverything();
    if (t_current == this)
        t_current = nullptr;
}

thread* thread::current() {
    if (!t_current) {
        t_adopted = std::make_unique<thread>(nullptr, nullptr);
        t_current = t_adopted.get();
    }
    return t_current;
}

int thread::start() {
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    if (m_priority == priorityHigh) {
        sched_param parameter{};
        parameter.sched_priority = kHighPriority;
        pthread_attr_setschedparam(&attributes, &parameter);
    }
    const int result = pthread_create(&m_handle, &attributes, &thread::entry, this);
    pthread_attr_destroy(&attributes);
    if (result == 0) {
        std::lock_guard lock(m_mutex);
        m_started = true;
    }
    return result;
}

void* thread::entry(void* self) {
    auto* object = static_cast<thread*>(self);
    t_current = object;
    pthread_setname_np(pthread_self(), object->m_name);
    object->processMessages();
    return nullptr;
}

void thread::stop() {
    messageQueue::stop();
    bool join = false;
    {
        std::lock_guard lock(m_mutex);
        join = m_started && !pthread_equal(m_handle, pthread_self());
        if (join)
            m_started = false;
        // Nothing will serve them any more: let their senders go.
        for (pendingSend& send : m_sends)
            releaseSend(send);
        m_sends.clear();
    }
    if (join)
        pthread_join(m_handle, nullptr);
}

void thread::processMessages() {
    message msg;
    while (get(msg)) {
        dispatch(msg);
        msg = {};
    }
    P2P_LOG(logInfo, "TRBBase::thread::processMessages", "get message error,will exit current thread");
}

void thread::send(messageHandler* handler, std::uint32_t id, std::unique_ptr<messageData> data) {
    if (isStopping())
        return;
    if (isCurrent()) {
        message msg{id, 0, handler, std::move(data)};
        dispatch(msg);
        return;
    }
    thread* caller = current();
    bool ready = false;
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping)
            return;
        m_sends.push_back({&ready, caller, message{id, 0, handler, std::move(data)}});
    }
    wake();
    bool waited = false;
    std::unique_lock lock(m_mutex);
    while (!ready) {
        lock.unlock();
        // This thread may be sending to the caller at the same time; serving it keeps the two from waiting forever.
        caller->serveSends(this);
        P2P_LOG(logInfo, "TRBBase::thread::send", "begin to wait(kNoLimit, false)(%p)#####", static_cast<void*>(this));
        caller->socketServer()->wait(platformSocketServer::kForever, false);
        P2P_LOG(logInfo, "TRBBase::thread::send", "end to wait(kNoLimit, false)(%p)#####", static_cast<void*>(this));
        waited = true;
        lock.lock();
    }
    lock.unlock();
    if (waited)
        caller->wake();
}

void thread::processPendingSends() {
    serveSends(nullptr);
}

// Runs the sends addressed to this thread (of one sender, or of all), each outside the lock.
void thread::serveSends(thread* onlyFrom) {
    while (true) {
        std::list<pendingSend> one;
        {
            std::lock_guard lock(m_mutex);
            auto it = m_sends.begin();
            while (it != m_sends.end() && onlyFrom && it->sender != onlyFrom)
                ++it;
            if (it == m_sends.end())
                return;
            one.splice(one.begin(), m_sends, it);
        }
        dispatch(one.front().msg);
        std::lock_guard lock(m_mutex);
        releaseSend(one.front());
    }
}

// Under the lock.
void thread::releaseSend(pendingSend& send) {
    *send.ready = true;
    send.sender->wake();
}

void thread::clear(messageHandler* handler, std::uint32_t id) {
    std::list<pendingSend> dropped;
    {
        std::lock_guard lock(m_mutex);
        for (auto it = m_sends.begin(); it != m_sends.end();) {
            auto next = std::next(it);
            if (matches(it->msg, handler, id))
                dropped.splice(dropped.end(), m_sends, it);
            it = next;
        }
        for (pendingSend& send : dropped) {
            send.msg.data.reset();
            releaseSend(send);
        }
    }
    messageQueue::clear(handler, id);
}

} // namespace TRBBase
