/*
 * Passes notices to one listener and compares them by kind alone, so a second notice of a kind is
 * dropped even if it names another file. The listener runs under m_mutex, so it must not call back
 * into this object.
 */
#include "LedgerNotices.h"

#include "LedgerSession.h"

#include <algorithm>

void LedgerNotices::tell(const LedgerNotice& notice, const QString& failure) {
    const std::lock_guard lock(m_mutex);
    if (std::ranges::any_of(m_told, [&](const LedgerNotice& told) { return told.kind == notice.kind; }))
        return;
    m_told.push_back(notice);
    if (notice.kind == LedgerNotice::NotKept)
        qCWarning(ledgerLog).noquote()
            << QString("the database %1 cannot be written (%2); what this run stores is not kept")
                   .arg(QString::fromStdString(notice.file), failure);
    if (m_listener)
        m_listener(notice);
    else
        m_unheard.push_back(notice);
}

// Leaves m_unheard alone: a notice still waiting for a listener is delivered even if its cause has
// ended.
void LedgerNotices::ended(LedgerNotice::Kind kind) {
    const std::lock_guard lock(m_mutex);
    std::erase_if(m_told, [&](const LedgerNotice& told) { return told.kind == kind; });
}

void LedgerNotices::listen(ZrLedger::NoticeListener listener) {
    const std::lock_guard lock(m_mutex);
    m_listener = std::move(listener);
    if (!m_listener)
        return;
    for (const LedgerNotice& notice : std::exchange(m_unheard, {}))
        m_listener(notice);
}
