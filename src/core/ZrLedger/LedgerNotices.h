#pragma once

#include "ZrLedger.h"

#include <mutex>
#include <vector>

/// Hands each kind of notice on once, until it is said to have ended, keeping those that come before anyone listens.
/// Any thread.
class LedgerNotices {
public:
    /// `failure` is what went wrong, for the log.
    void tell(const LedgerNotice& notice, const QString& failure);
    /// What the notices of `kind` said has ended: the next one is told again.
    void ended(LedgerNotice::Kind kind);
    /// Replaces the listener and gives it what was told before.
    void listen(ZrLedger::NoticeListener listener);

private:
    std::mutex m_mutex;
    ZrLedger::NoticeListener m_listener;
    std::vector<LedgerNotice> m_told;
    std::vector<LedgerNotice> m_unheard;
};
