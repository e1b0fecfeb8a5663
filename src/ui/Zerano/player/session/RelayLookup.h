#pragma once

#include <string>
#include <string_view>

/// The transport's request for the relay server of a stream.
struct FlowRelayInternalNotice {
    std::string channelName;
    int channelNo = 0;
    std::string deviceId;
    std::string shareId;
    std::string streamName;
    int timeout = 0;
    std::string token;

    /// An unreadable text gives an empty notice, which the service then refuses.
    static FlowRelayInternalNotice fromJson(std::string_view text);
};

/// Asks the cloud service, blocking, and wraps its reply for the transport. `kind` is a TRB::TsLookupKind.
/// A failed request gives an answer with an empty reply, upon which the transport tries again.
std::string answerRelayLookup(int kind, const FlowRelayInternalNotice& notice);
