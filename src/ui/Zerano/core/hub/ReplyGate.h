#pragma once

#include "src/ui/Zerano/core/ZrDataCore.h"
#include "src/ui/Zerano/core/requests/SessionStamp.h"
#include "src/ui/Zerano/models/CoreLog.h"

namespace zr {

/// Whether anybody is still signed in to take a reply.
inline bool isSignedIn(const ZrDataCore& hub) {
    if (!hub.IsLogin())
        kLog.info("Logouted,not handle finish");
    return hub.IsLogin();
}

/// Whether a reply is still wanted: somebody is signed in, and its tree has not been reloaded.
inline bool isReplyWanted(const ZrDataCore& hub, std::string_view slot, const SessionStamp& stamp,
                          bool stampIsCurrent) {
    kLog.info("{},sessionTime:{}", slot, stamp.text);
    if (!isSignedIn(hub))
        return false;
    if (!stampIsCurrent)
        kLog.warn("{},sessionTime not equal,aSessionTime:{}", slot, stamp.text);
    return stampIsCurrent;
}

} // namespace zr
