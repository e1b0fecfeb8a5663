#pragma once

#include "flowrelay/include/FlowRelayTypes.h"

#include <map>
#include <memory>
#include <mutex>

namespace TRB {

class Session;

/// The process's sessions by handle. A found session stays valid, if closed, while it is held. Thread-safe.
class SessionRegistry {
public:
    /// Closes the remaining sessions when the process exits, and stays callable after that.
    static SessionRegistry& instance();

    TsHandle add(std::shared_ptr<Session> session);
    std::shared_ptr<Session> find(TsHandle handle) const;
    /// Removes and closes the session. False for an unknown handle.
    bool destroy(TsHandle handle);
    /// Removes and closes every session, as the process exits.
    void destroyAll();

private:
    void freeRetired();

    mutable std::mutex m_mutex;
    std::map<TsHandle, std::shared_ptr<Session>> m_sessions;
    TsHandle m_lastHandle = kNoHandle;
    /// Sessions destroyed from inside their own callback, kept until another thread can join that callback's.
    std::vector<std::shared_ptr<Session>> m_retired;
};

} // namespace TRB
