/*
 * Gives the object a thread with its own event loop, which quit() ends once the running slot has
 * returned.
 */
#include "ManagerBase.h"

ManagerBase::ManagerBase(QObject* parent) : QObject(parent) {}

ManagerBase::~ManagerBase() {
    Stop();
}

void ManagerBase::Start() {
    moveToThread(&m_thread);
    m_thread.start(QThread::InheritPriority);
}

void ManagerBase::Stop() {
    m_thread.quit();
    m_thread.wait();
}
