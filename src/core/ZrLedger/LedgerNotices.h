#pragma once

#include "ZrLedger.h"

#include <mutex>
#include <vector>

/// Hands each kind of notice on once a run, keeping those that come before anyone listens. Any thread.
class LedgerNotices {
public:
    /// `failure` is what went wrong, for the log.
    void tell(const LedgerNotice& notice, const QString& failure);
    /// Replaces the listener and gives it what was told before.
    void listen(ZrLedger::NoticeListener listener);

private:
    std::mutex m_mutex;
    ZrLedger::NoticeListener m_listener;
    std::vector<LedgerNotice> m_told;
    std::vector<LedgerNotice> m_unheard;
};
