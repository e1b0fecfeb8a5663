// The texts by which the transport asks the application for a relay, and the application answers.
#pragma once

#include "flowrelay/include/FlowRelayTypes.h"

#include <chrono>
#include <optional>
#include <string_view>

namespace TRB {

/// How long an answer is awaited after the application's callback has returned.
inline constexpr std::chrono::milliseconds kLookupAnswerWait{2000};

struct RelayAddress {
    std::string host;
    int port = 0;
    std::string domainName; ///< The name in the relay's certificate, when that is not `host`.
};

struct LookupResult {
    std::optional<RelayAddress> relay;
    std::string error;                  ///< Why there is no relay, for the log.
    std::optional<TsNoticeType> notice; ///< A refusal that the application wants to hear of.
    std::string reply;                  ///< The service's reply, which goes with the notice.
};

TsLookupKind lookupKind(const TsConnectParam& param);
std::string lookupRequest(const TsConnectParam& param);
LookupResult parseLookupAnswer(const TsConnectParam& param, std::string_view answer);

} // namespace TRB
