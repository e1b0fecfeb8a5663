#pragma once

#include "HRDownloadSession.h"
#include "HRFlowRelaySession.h"
#include "HRXWebSocketSession.h"

#include <map>
#include <memory>
#include <mutex>

/// Keeps every transport session of the process: one for each view of a device, the websocket session and the
/// download session.
///
/// Thread-safe. Sessions are shared with their users, so one that is disconnected meanwhile fails instead of
/// vanishing. Disconnecting may take seconds, and happens outside the lock so that it holds up no other tile.
class HRSessionRegistry {
public:
    static HRSessionRegistry& Instance();

    static std::string MakeSessionKey(const ZR_DEVICE_INFO& device);

    /// Never null; connected when it is new.
    std::shared_ptr<HRFlowRelaySession> GetSession(const ZR_DEVICE_INFO& device);
    std::shared_ptr<HRFlowRelaySession> FindSession(const std::string& key) const;
    /// An empty key is ignored.
    void InsertSession(const std::string& key, std::shared_ptr<HRFlowRelaySession> session);

    void DisconnectSession(const std::string& key);
    /// All device sessions.
    void DisconnectAll();
    /// Disconnects the idle device sessions once there are too many.
    void PruneIdleSessions();

    /// Never null; connected when it is new.
    std::shared_ptr<HRXWebSocketSession> GetWebSocketSession();
    void EndWebSocketSession();

    /// Always a new session. There is one download at a time, so the previous session is destroyed first.
    std::shared_ptr<HRDownloadSession> GetDownloadSession(const ZR_DEVICE_INFO& device);
    /// Leaves a later download alone.
    void ReleaseDownloadSession(const std::shared_ptr<HRDownloadSession>& session);

private:
    using Sessions = std::map<std::string, std::shared_ptr<HRFlowRelaySession>>;

    void disconnectWhere(const std::function<bool(const Sessions::value_type&)>& matches);

    mutable std::mutex m_mutex;
    Sessions m_sessions;
    std::shared_ptr<HRXWebSocketSession> m_websocket;

    std::mutex m_downloadMutex;
    std::shared_ptr<HRDownloadSession> m_download;
};
