#pragma once

#include <QObject>
#include <QThread>

/// Base of the managers whose slots run on a thread of their own.
/// Start() and Stop() are called from the thread that created the object, which must have no parent.
class ManagerBase : public QObject {
    Q_OBJECT

public:
    explicit ManagerBase(QObject* parent = nullptr);
    ~ManagerBase() override;

    /// Moves the object to its thread and starts that.
    void Start();
    /// Returns when the thread has ended; what is still queued does not run. Call it before the members of a derived
    /// class go.
    void Stop();

private:
    QThread m_thread;
};
