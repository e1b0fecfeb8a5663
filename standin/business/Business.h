#pragma once

#include "Records.h"
#include "standin/frame/Form.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace standin {

/// Something that connected clients and cameras may need to hear about.
struct Change {
    enum class Kind { Added, Removed, Online, Offline, Setting, Renamed, Rebooted, Alarm, MediaControl };

    Kind kind;
    Device device;      ///< as it is now; when removed, as it was
    std::string detail; ///< Setting: the element's name. MediaControl: "pause" or "resume".
    Event event;        ///< of an Alarm
};

/// The demo business's records under one lock, shared by all modules. Thread-safe.
class Business {
public:
    using Observer = std::function<void(const Change&)>;
    /// Observes until it is destroyed, which waits for a running call.
    using Subscription = std::shared_ptr<void>;

    explicit Business(Records records) : m_records(std::move(records)) {}

    /// Runs `action(Records&)` under the lock and returns a copy of its result.
    template <class Action>
    auto with(Action action) {
        const std::lock_guard lock(m_mutex);
        return action(m_records);
    }

    std::optional<Device> device(const std::string& id);
    /// The device, provided that `token` is its token or its share token.
    std::optional<Device> authorizedDevice(const std::string& id, const std::string& token);
    std::optional<Store> storeOfToken(const std::string& virtualUserToken);
    /// The account whose sign-in issued `userToken`, while that is valid.
    std::optional<Account> signedInAccount(const std::string& userToken);
    /// Whether `signature` is the V2 signature of `signedFields` by the product that their "client_id" names.
    bool isSigned(const Form& signedFields, const std::string& signature);

    std::vector<Region> regions();
    /// The sections that overlap [from, to], oldest first; the last may end now.
    std::vector<Section> sections(const std::string& deviceId, int64_t from, int64_t to);

    /// `observer` runs on the announcing thread, without the records' lock. It must not announce or subscribe.
    [[nodiscard]] Subscription subscribe(Observer observer);
    /// Never from inside with().
    void announce(const Change& change);

private:
    std::mutex m_mutex;
    Records m_records;

    std::mutex m_observerMutex;
    std::map<int, Observer> m_observers;
    int m_lastObserver = 0;
};

} // namespace standin
