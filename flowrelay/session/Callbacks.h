#pragma once

#include "flowrelay/include/FlowRelayTypes.h"

#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

namespace TRB {

/// The application's callbacks of one handle, and the thread on which they run in order. They may block (a lookup
/// calls the cloud), which is why they stay off the event loop. The thread exists only while there is work.
/// Thread-safe.
class Callbacks {
public:
    using Task = std::function<void()>;

    ~Callbacks();

    void setUser(void* user);
    void setStatusCallback(TsStatusCallback callback);
    void setTypeCallback(TsTypeCallback callback);
    void setInternalCallback(TsInternalCallback callback);
    void setCommonCallback(TsCommonCallback callback, int type);

    void reportStatus(StreamErrorCode status);
    void reportNotice(TsNoticeType type, std::string json);
    void deliverMessage(int type, std::string json);
    /// Calls the internal callback, once there is one, and then `returned`.
    void requestLookup(TsLookupKind kind, std::string json, Task returned);
    /// Runs other blocking work in turn with the callbacks.
    void run(Task task);

    /// Drops what is queued and waits for the running callback, unless called from it. Nothing is called afterwards.
    void close();
    bool isRunning() const;

private:
    struct Table {
        void* user = nullptr;
        TsStatusCallback status = nullptr;
        TsTypeCallback type = nullptr;
        TsInternalCallback internal = nullptr;
        std::map<int, TsCommonCallback> common; ///< By message type.
    };

    Table table() const;
    void enqueueLocked(Task task);
    void enqueueUnlessFlooded(Task task);
    void drain();

    mutable std::mutex m_mutex;
    Table m_table;
    std::optional<Task> m_heldLookup;
    std::deque<Task> m_queue;
    bool m_running = false;
    bool m_closed = false;
    std::thread m_thread;
};

} // namespace TRB
