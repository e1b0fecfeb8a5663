#pragma once

#include <QSharedMemory>
#include <QSystemSemaphore>

/// Lets one program of a given key run for each user. A shared-memory segment marks the running instance; what a
/// killed instance left behind is cleared by the next guard. Main thread only.
class SingleInstanceGuard {
public:
    explicit SingleInstanceGuard(const QString& key);
    ~SingleInstanceGuard();

    bool IsAnotherRunning();
    /// True when this is now the one instance, until Release.
    bool TryToRun();
    void Release();

private:
    QSharedMemory m_memory;
    QSystemSemaphore m_lock;
};
