#include "HRSessionRegistry.h"

#include "src/ui/Zerano/devices/DeviceInfo.h"

#include <utility>

namespace {

constexpr std::size_t kPruneThreshold = 30;

} // namespace

HRSessionRegistry& HRSessionRegistry::Instance() {
    // Never destroyed: at exit the transport may be gone before it.
    static auto* const instance = new HRSessionRegistry;
    return *instance;
}

std::string HRSessionRegistry::MakeSessionKey(const ZR_DEVICE_INFO& device) {
    return device.deviceId + '_' + device.uniqueId + (device.fromAp ? "_AP" : "");
}

std::shared_ptr<HRFlowRelaySession> HRSessionRegistry::GetSession(const ZR_DEVICE_INFO& device) {
    const std::lock_guard lock(m_mutex);
    auto& session = m_sessions[MakeSessionKey(device)];
    if (!session)
        session = std::make_shared<HRFlowRelaySession>(HRSessionParam::forDevice(device));
    return session;
}

std::shared_ptr<HRFlowRelaySession> HRSessionRegistry::FindSession(const std::string& key) const {
    const std::lock_guard lock(m_mutex);
    const auto entry = m_sessions.find(key);
    return entry == m_sessions.end() ? nullptr : entry->second;
}

void HRSessionRegistry::InsertSession(const std::string& key, std::shared_ptr<HRFlowRelaySession> session) {
    if (key.empty() || !session)
        return;
    const std::lock_guard lock(m_mutex);
    m_sessions[key].swap(session); // A session that is replaced ends after the lock is released.
}

void HRSessionRegistry::DisconnectSession(const std::string& key) {
    disconnectWhere([&](const auto& entry) { return entry.first == key; });
}

void HRSessionRegistry::DisconnectAll() {
    disconnectWhere([](const auto&) { return true; });
}

void HRSessionRegistry::PruneIdleSessions() {
    std::unique_lock lock(m_mutex);
    if (m_sessions.size() <= kPruneThreshold)
        return;
    lock.unlock();
    disconnectWhere([](const auto& entry) { return entry.second->isIdle(); });
}

void HRSessionRegistry::disconnectWhere(const std::function<bool(const Sessions::value_type&)>& matches) {
    Sessions leaving;
    {
        const std::lock_guard lock(m_mutex);
        std::erase_if(m_sessions, [&](const auto& entry) { return matches(entry) && leaving.insert(entry).second; });
    }
    for (const auto& [key, session] : leaving)
        session->disConnect();
}

std::shared_ptr<HRXWebSocketSession> HRSessionRegistry::GetWebSocketSession() {
    const std::lock_guard lock(m_mutex);
    if (!m_websocket)
        m_websocket = std::make_shared<HRXWebSocketSession>(HRSessionParam::forWebSocket());
    return m_websocket;
}

void HRSessionRegistry::EndWebSocketSession() {
    std::unique_lock lock(m_mutex);
    const auto session = std::exchange(m_websocket, nullptr);
    lock.unlock();
    if (session)
        session->disConnect();
}

std::shared_ptr<HRDownloadSession> HRSessionRegistry::GetDownloadSession(const ZR_DEVICE_INFO& device) {
    const std::lock_guard lock(m_downloadMutex);
    if (m_download)
        m_download->destroy();
    m_download = std::make_shared<HRDownloadSession>(HRSessionParam::forDownload(device));
    return m_download;
}

void HRSessionRegistry::ReleaseDownloadSession(const std::shared_ptr<HRDownloadSession>& session) {
    if (!session)
        return;
    const std::lock_guard lock(m_downloadMutex);
    session->destroy();
    if (m_download == session)
        m_download.reset();
}
