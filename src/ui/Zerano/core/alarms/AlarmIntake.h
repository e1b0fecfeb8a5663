#pragma once

#include "DeviceStampMap.h"
#include "src/core/ZrLedger/LedgerRecords.h"
#include "src/ui/Zerano/core/support/TaskPool.h"

#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

/// An event that the service pushed: an envelope, and the JSON text `relayxmppmsg` inside it.
struct StruEventInfo {
    /// Nothing when either text is malformed, a member has the wrong type or the start time is missing.
    static std::optional<StruEventInfo> parse(std::string_view json);

    std::string deviceid;
    std::string eventfrom;
    std::string relayxmppmsg;
    int request = 0;
    int type = 0;

    int channelNo = 0;
    std::string deviceId;
    int did = 0;
    int eventType = 0;
    std::string modelId;
    std::string productKey;
    std::int64_t startTime = 0; ///< Milliseconds since the epoch.
    int uid = 0;
};

/// Turns pushed messages into alarm records, away from the transport's thread.
///
/// A device's details are asked for at its first alarm and then at most every ten minutes. Its alarms that come while
/// they are asked for wait, in the order they came, for the answer; they hold no thread meanwhile, so that a slow
/// service delays no other device's alarms.
class AlarmIntake {
public:
    /// Runs on one of the intake's threads. The flag tells whether the device has the cloud recording service.
    using AlarmHandler = std::function<void(const StruAlarmMsgInfo& alarm, bool supportFullRelay)>;
    /// Seconds since 1970.
    using Clock = std::function<std::int64_t()>;

    AlarmIntake(AlarmHandler handler, Clock clock) : m_handler(std::move(handler)), m_clock(std::move(clock)) {}
    ~AlarmIntake();

    /// Any thread; returns at once. What is no alarm of a device is dropped, and so is an alarm whose start time no
    /// date shows (before 1970 or beyond year 9999), or of a device that the service says the account does not hold.
    void receive(std::string message);

    /// Any thread. At a sign-out: which devices the service did not know was said of the account that leaves, and the
    /// alarms pushed before it were pushed to it. They are dropped with a log line, also those that wait for details.
    void forgetUnknownDevices();
    /// Any thread. A device list of the account names these devices, so it holds them whatever the service said before.
    void devicesListed(const std::vector<std::string>& deviceIds);

private:
    unsigned signOutsSoFar();
    /// The message was pushed when there had been that many sign-outs.
    void process(const std::string& message, unsigned signOuts);
    /// Asks for the device's details and hands on its alarms that waited for them.
    void refresh(const std::string& deviceId);
    /// Drops the alarm of a device that the account does not hold, or of an account that has signed out since.
    void handOn(const StruEventInfo& event, bool held, unsigned signOuts);

    const AlarmHandler m_handler;
    const Clock m_clock;
    DeviceStampMap m_refreshed;
    std::mutex m_mutex;
    std::set<std::string> m_unknown; ///< under m_mutex: the devices that the service did not know when last asked
    /// under m_mutex: the devices whose details are being asked for, with their alarms that came meanwhile
    std::map<std::string, std::vector<StruEventInfo>> m_waiting;
    /// under m_mutex: so that an answer about an account that has signed out is let go, and so are its alarms
    unsigned m_signOuts = 0;
    /// The requests for details, apart from the intake, so that they never hold back a device whose details are fresh.
    /// Before m_workers, whose tasks post here.
    TaskPool m_requests{4};
    TaskPool m_workers{4};
};
