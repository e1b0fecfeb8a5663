#include "SingleInstanceGuard.h"

#include <QCryptographicHash>
#include <QScopeGuard>
#include <unistd.h>

namespace {

constexpr int kSegmentBytes = 8;

/// The names are machine-wide, so the user id keeps one user's client from locking out another's.
QString GenerateKeyHash(const QString& key, const char* salt) {
    return QCryptographicHash::hash(key.toUtf8() + salt + QByteArray::number(getuid()), QCryptographicHash::Sha1)
        .toHex();
}

[[nodiscard]] auto hold(QSystemSemaphore& lock) {
    lock.acquire();
    return qScopeGuard([&lock] { lock.release(); });
}

} // namespace

SingleInstanceGuard::SingleInstanceGuard(const QString& key)
    : m_memory(GenerateKeyHash(key, "_sharedmemKey")), m_lock(GenerateKeyHash(key, "_memLockKey"), 1) {
    // The last one to detach removes a segment, which disposes of a killed instance's.
    const auto held = hold(m_lock);
    QSharedMemory(m_memory.key()).attach();
}

SingleInstanceGuard::~SingleInstanceGuard() {
    Release();
}

bool SingleInstanceGuard::IsAnotherRunning() {
    if (m_memory.isAttached())
        return false;
    const auto held = hold(m_lock);
    return QSharedMemory(m_memory.key()).attach();
}

bool SingleInstanceGuard::TryToRun() {
    if (IsAnotherRunning())
        return false;
    const auto held = hold(m_lock);
    return m_memory.isAttached() || m_memory.create(kSegmentBytes);
}

void SingleInstanceGuard::Release() {
    const auto held = hold(m_lock);
    m_memory.detach();
}
