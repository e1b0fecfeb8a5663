#pragma once

#include "Exchange.h"

#include <atomic>

namespace TRB {

/// The questions that a session can put to its camera. Each blocks its caller. Thread-safe.
class CameraQueries {
public:
    explicit CameraQueries(Exchange& exchange) : m_exchange(exchange) {}

    StreamErrorCode sdCard(SDCardInfo_t& info);
    /// Leaves `timeline` untouched unless every page arrived.
    StreamErrorCode timeline(const _TCP_INTIMELINEPARAM& range, _TCP_OUTTIMELINEPARAM& timeline, Milliseconds timeout);
    StreamErrorCode thumbnail(_Aspect_Ratio_ ratio, std::string& jpeg, Milliseconds timeout);

private:
    StreamErrorCode ask(const relay::Envelope& query, Clock::time_point deadline, relay::Envelope& answer);

    Exchange& m_exchange;
    std::atomic_flag m_sdCardBusy;
    std::atomic_flag m_timelineBusy;

    std::mutex m_thumbnailMutex;
    std::string m_thumbnail;
    Clock::time_point m_thumbnailTime;
};

} // namespace TRB
