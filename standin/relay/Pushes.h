#pragma once

#include "flowrelay/proto/RelayMessage.pb.h"
#include "standin/business/Business.h"
#include "standin/camera/Outlet.h"
#include "standin/frame/Module.h"

#include <set>

namespace standin {

/// Tells the connected clients what happens in the business: alarms, cameras coming, going and being switched, and
/// kick-outs. Nothing is kept for a client that is not connected. Thread-safe.
class Pushes {
public:
    explicit Pushes(Context& context);

    void addListener(Outlet& outlet);
    void removeListener(Outlet& outlet);
    size_t listenerCount();
    /// Tells one client where every camera stands now: offline, or switched on or off.
    void tellStatus(Outlet& outlet);

private:
    void onChange(const Change& change);
    Json::Value kickOut(const Json::Value& arguments);
    /// Answers how many clients got it.
    Json::Value push(const std::string& deviceId, const std::string& text, int type = 0);
    /// Under m_mutex.
    relay::Envelope nextPush(const std::string& deviceId, const std::string& text, int type);

    Business& m_business;
    std::mutex m_mutex;
    std::set<Outlet*> m_listeners;
    uint32_t m_lastCommandId;
    Business::Subscription m_subscription;
};

} // namespace standin
