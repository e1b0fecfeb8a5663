#include "Callbacks.h"

#include "base/Locked.h"

#include <algorithm>
#include <utility>

namespace TRB {
namespace {

constexpr int kAnyMessageType = 0;
constexpr std::size_t kMaxQueuedNews = 4096;

} // namespace

Callbacks::~Callbacks() {
    close();
}

void Callbacks::setUser(void* user) {
    const std::lock_guard lock(m_mutex);
    m_table.user = user;
}

void Callbacks::setStatusCallback(TsStatusCallback callback) {
    const std::lock_guard lock(m_mutex);
    m_table.status = callback;
}

void Callbacks::setTypeCallback(TsTypeCallback callback) {
    const std::lock_guard lock(m_mutex);
    m_table.type = callback;
}

void Callbacks::setInternalCallback(TsInternalCallback callback) {
    if (!callback)
        return;
    const std::lock_guard lock(m_mutex);
    m_table.internal = callback;
    if (auto lookup = std::exchange(m_heldLookup, std::nullopt))
        enqueueLocked(std::move(*lookup));
}

void Callbacks::setCommonCallback(TsCommonCallback callback, int type) {
    const std::lock_guard lock(m_mutex);
    if (callback)
        m_table.common[std::max(type, kAnyMessageType)] = callback;
}

void Callbacks::reportStatus(StreamErrorCode status) {
    if (!table().status)
        return;
    enqueueUnlessFlooded([this, status] {
        if (const Table now = table(); now.status)
            now.status(status, nullptr, now.user);
    });
}

void Callbacks::reportNotice(TsNoticeType type, std::string json) {
    enqueueUnlessFlooded([this, type, json = std::move(json)]() mutable {
        if (const Table now = table(); now.type)
            now.type(type, int(json.size()), json.data(), nullptr, now.user);
    });
}

void Callbacks::deliverMessage(int type, std::string json) {
    enqueueUnlessFlooded([this, type, json = std::move(json)]() mutable {
        const Table now = table();
        const auto entry = now.common.find(now.common.contains(type) ? type : kAnyMessageType);
        if (entry != now.common.end())
            entry->second(json.data(), now.user);
    });
}

void Callbacks::requestLookup(TsLookupKind kind, std::string json, Task returned) {
    Task lookup = [this, kind, json = std::move(json), returned = std::move(returned)]() mutable {
        const Table now = table();
        now.internal(kind, json.data(), now.user);
        returned();
    };
    const std::lock_guard lock(m_mutex);
    if (m_table.internal)
        enqueueLocked(std::move(lookup));
    else
        m_heldLookup = std::move(lookup);
}

void Callbacks::run(Task task) {
    const std::lock_guard lock(m_mutex);
    enqueueLocked(std::move(task));
}

void Callbacks::close() {
    std::thread thread;
    {
        const std::lock_guard lock(m_mutex);
        m_closed = true;
        m_queue.clear();
        if (m_thread.get_id() != std::this_thread::get_id())
            thread = std::move(m_thread);
    }
    if (thread.joinable())
        thread.join();
}

bool Callbacks::isRunning() const {
    return zr::copyLocked(m_mutex, m_running);
}

Callbacks::Table Callbacks::table() const {
    return zr::copyLocked(m_mutex, m_table);
}

void Callbacks::enqueueUnlessFlooded(Task task) {
    const std::lock_guard lock(m_mutex);
    if (m_queue.size() < kMaxQueuedNews)
        enqueueLocked(std::move(task));
}

void Callbacks::enqueueLocked(Task task) {
    if (m_closed)
        return;
    m_queue.push_back(std::move(task));
    if (m_running)
        return;
    if (m_thread.joinable())
        m_thread.join(); // It has left drain() and is only exiting.
    m_thread = std::thread(&Callbacks::drain, this);
    m_running = true;
}

void Callbacks::drain() {
    pthread_setname_np(pthread_self(), "flowrelay-call");
    std::unique_lock lock(m_mutex);
    while (!m_queue.empty()) {
        const Task task = std::move(m_queue.front());
        m_queue.pop_front();
        lock.unlock();
        task();
        lock.lock();
    }
    m_running = false;
}

} // namespace TRB
