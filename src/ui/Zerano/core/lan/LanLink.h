#pragma once

#include "LanDeviceDetails.h"
#include "lan/NearScan/NearScan.h"

#include <functional>

/// A handle of the LAN discovery library. The requests block, and may come from several threads.
class LanLink {
public:
    /// Gets what a camera announces: `mac`, `ip`, `key2`, `iv2` and the three states.
    using NoticeHandler = std::function<void(const LAN_DEVICE_INFO& notice)>;

    struct Verdict {
        bool accepted() const { return result == LAN_OK; }

        int result = LAN_ERR_REFUSED; ///< A LanResult.
        std::string key3;             ///< The key that the camera issues for accepted credentials.
    };

    LanLink();
    LanLink(const LanLink&) = delete;
    ~LanLink();

    /// `handler` runs on the library's thread until stopListening().
    bool listen(NoticeHandler handler);
    void stopListening();

    /// The camera's details as JSON; empty when it does not answer.
    std::string queryDetails(const std::string& ip) const;
    /// Tries three times, unless the camera refuses.
    Verdict check(const LAN_DEVICE_INFO& camera, const std::string& userName, const std::string& password) const;
    /// The same for a camera of the camera cache.
    Verdict checkCachedCamera(const std::string& deviceId, const std::string& ip, const std::string& userName,
                              const std::string& password) const;

private:
    Verdict check(const LanDeviceAuthInfo& camera, const std::string& ip, const std::string& userName,
                  const std::string& password) const;

    UDPSend* const m_handle;
    NoticeHandler m_handler;
};
