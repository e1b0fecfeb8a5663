/*
 * Maps numeric handles to shared sessions and closes a session when its handle is destroyed. A
 * destroyed session leaves the map under the lock but is closed after the lock is released. If its
 * callback still runs then, the session is parked, and a later destroy frees it once that callback
 * has ended.
 */
#include "SessionRegistry.h"

#include "Session.h"

#include <cstdlib>

#include <openssl/ssl.h>

namespace TRB {

SessionRegistry& SessionRegistry::instance() {
    // Never destroyed: the application's own static objects may destroy their handles very late.
    static SessionRegistry* const registry = [] {
        // Exit handlers run in reverse, so this order stops our threads before OpenSSL cleans up.
        OPENSSL_init_ssl(0, nullptr);
        std::atexit([] { instance().destroyAll(); });
        return new SessionRegistry;
    }();
    return *registry;
}

// Handles count up from kNoHandle and are not reused, so a stale handle finds nothing.
TsHandle SessionRegistry::add(std::shared_ptr<Session> session) {
    const std::lock_guard lock(m_mutex);
    m_sessions.emplace(++m_lastHandle, std::move(session));
    return m_lastHandle;
}

std::shared_ptr<Session> SessionRegistry::find(TsHandle handle) const {
    const std::lock_guard lock(m_mutex);
    const auto entry = m_sessions.find(handle);
    return entry == m_sessions.end() ? nullptr : entry->second;
}

bool SessionRegistry::destroy(TsHandle handle) {
    freeRetired();
    std::unique_lock lock(m_mutex);
    const auto entry = m_sessions.extract(handle);
    // close() waits for the running callback, which may itself look up a handle; holding the mutex
    // meanwhile would deadlock the two.
    lock.unlock();
    if (!entry)
        return false;
    const auto& session = entry.mapped();
    session->close();
    if (session->callbacks().isRunning()) {
        lock.lock();
        m_retired.push_back(session);
        lock.unlock();
    }
    return true;
}

void SessionRegistry::destroyAll() {
    std::unique_lock lock(m_mutex);
    // Starts again from the first entry each round, because the map may change while destroy()
    // runs unlocked.
    while (!m_sessions.empty()) {
        const TsHandle handle = m_sessions.begin()->first;
        lock.unlock();
        destroy(handle);
        lock.lock();
    }
    lock.unlock();
    freeRetired();
}

void SessionRegistry::freeRetired() {
    std::vector<std::shared_ptr<Session>> finished; // Freed after the lock is released.
    const std::lock_guard lock(m_mutex);
    for (auto& session : m_retired) {
        if (!session->callbacks().isRunning())
            finished.push_back(std::move(session));
    }
    // The sessions moved out above left null pointers behind.
    std::erase(m_retired, nullptr);
}

} // namespace TRB
