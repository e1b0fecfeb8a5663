#pragma once

#include "DeviceStampMap.h"
#include "src/core/ZrLedger/LedgerRecords.h"
#include "src/ui/Zerano/core/support/TaskPool.h"

#include <condition_variable>
#include <mutex>
#include <optional>
#include <set>
#include <string_view>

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
class AlarmIntake {
public:
    /// Runs on a worker thread. The flag tells whether the device has the cloud recording service.
    using AlarmHandler = std::function<void(const StruAlarmMsgInfo& alarm, bool supportFullRelay)>;
    /// Seconds since 1970.
    using Clock = std::function<std::int64_t()>;

    AlarmIntake(AlarmHandler handler, Clock clock) : m_handler(std::move(handler)), m_clock(std::move(clock)) {}
    ~AlarmIntake() { m_workers.discardQueued(); }

    /// Any thread; returns at once. What is no alarm of a device is dropped, and so is an alarm whose start time no
    /// date shows (before 1970 or beyond year 9999), or of a device that the service says the account does not hold.
    void receive(std::string message);

private:
    void process(const std::string& message);
    bool isHeld(const std::string& deviceId);

    const AlarmHandler m_handler;
    const Clock m_clock;
    DeviceStampMap m_refreshed;
    std::mutex m_mutex;
    std::condition_variable m_answered;
    std::set<std::string> m_unknown; ///< under m_mutex: the devices that the service did not know when last asked
    std::set<std::string> m_asking;  ///< under m_mutex: the devices whose details are being asked for
    TaskPool m_workers{4};
};
