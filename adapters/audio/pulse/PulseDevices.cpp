/*
 * Looks up sinks and sources, and watches them for changes. A lookup asks over the shared
 * connection and blocks in finish() while a callback fills a local Device. The watcher subscribes
 * on its own connection, lists what exists to fill its map, and from then on fetches the details
 * of what an event names; update() compares them with the map and calls back when the state
 * differs. Events arrive on the connection's thread with its lock held, and that lock guards the
 * map.
 */
#include "Connection.h"
#include "adapters/audio/Devices.h"

#include <map>

namespace audio {
namespace {

using pulse::Connection;
using pulse::Lock;

bool isMonitor(const pa_sink_info&) {
    return false;
}

bool isMonitor(const pa_source_info& source) {
    return source.monitor_of_sink != PA_INVALID_INDEX;
}

template <typename Info>
Device describe(const Info& info) {
    // Only a definite no counts: ports that cannot tell, and devices without an active port, pass
    // as active unless they are monitors.
    const bool unplugged = info.active_port && info.active_port->available == PA_PORT_AVAILABLE_NO;
    return {info.name, info.description ? info.description : "",
            isMonitor(info) ? DeviceState::NotPresent
            : unplugged     ? DeviceState::Unplugged
                            : DeviceState::Active};
}

template <typename Info>
void storeDevice(pa_context*, const Info* info, int, void* device) {
    // The answer ends with a call whose info is null, which must not be read.
    if (info)
        *static_cast<Device*>(device) = describe(*info);
}

Device lookUp(Direction direction, const char* id) {
    const auto connection = Connection::shared();
    if (!connection)
        return {.state = DeviceState::NoServer, .error = PA_ERR_CONNECTIONREFUSED};
    Device device;
    Lock lock = connection->lock();
    pa_context* context = connection->context();
    connection->finish(lock, direction == Direction::Playback
                                 ? pa_context_get_sink_info_by_name(context, id, storeDevice, &device)
                                 : pa_context_get_source_info_by_name(context, id, storeDevice, &device));
    // An empty id shows that no info arrived; the state then stays NotPresent.
    if (device.id.empty())
        device.error = pa_context_errno(context);
    return device;
}

/// It has a connection of its own, because a connection has only one subscriber.
class PulseWatcher final : public DeviceWatcher {
public:
    PulseWatcher(std::shared_ptr<Connection> connection, Callback callback)
        : m_callback(std::move(callback)), m_connection(std::move(connection)) {}

    bool subscribe() {
        Lock lock = m_connection->lock();
        pa_context* context = m_connection->context();
        pa_context_set_subscribe_callback(context, onEvent, this);
        const auto devices = pa_subscription_mask_t(PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SOURCE);
        // Subscribing comes before the lists, so that a device appearing in between is not missed.
        // The flag stays false until both lists are in, which keeps the devices already there from
        // being reported as new.
        m_reporting = m_connection->finish(lock, pa_context_subscribe(context, devices, nullptr, nullptr)) &&
                      m_connection->finish(lock, pa_context_get_sink_info_list(context, onInfo, this)) &&
                      m_connection->finish(lock, pa_context_get_source_info_list(context, onInfo, this));
        return m_reporting;
    }

private:
    /// The server numbers sinks and sources apart, and names only the number when one goes.
    using Key = std::pair<Direction, uint32_t>;

    // Details are requested without waiting, since this runs on the very thread that delivers the
    // answer; onInfo receives it later. A removal needs no query.
    static void onEvent(pa_context* context, pa_subscription_event_type_t event, uint32_t index, void* self) {
        const bool isSink = (event & PA_SUBSCRIPTION_EVENT_FACILITY_MASK) == PA_SUBSCRIPTION_EVENT_SINK;
        if ((event & PA_SUBSCRIPTION_EVENT_TYPE_MASK) == PA_SUBSCRIPTION_EVENT_REMOVE)
            static_cast<PulseWatcher*>(self)->remove({isSink ? Direction::Playback : Direction::Capture, index});
        else if (isSink)
            Connection::forget(pa_context_get_sink_info_by_index(context, index, onInfo, self));
        else
            Connection::forget(pa_context_get_source_info_by_index(context, index, onInfo, self));
    }

    template <typename Info>
    static void onInfo(pa_context*, const Info* info, int, void* self) {
        constexpr Direction direction = std::is_same_v<Info, pa_sink_info> ? Direction::Playback : Direction::Capture;
        if (info)
            static_cast<PulseWatcher*>(self)->update({direction, info->index}, describe(*info));
    }

    void update(Key key, const Device& device) {
        // An unknown key starts out as NotPresent, so a new active device counts as changed and a
        // new monitor does not. A change of name alone is stored silently.
        const bool changed = m_devices[key].state != device.state;
        m_devices[key] = device;
        if (changed && m_reporting)
            m_callback(device);
    }

    void remove(Key key) {
        // Passing through update() reports the loss, unless the device already counted as not
        // present, as monitors do.
        Device gone = m_devices[key];
        gone.state = DeviceState::NotPresent;
        update(key, gone);
        m_devices.erase(key);
    }

    const Callback m_callback;
    std::map<Key, Device> m_devices;
    bool m_reporting = false;
    std::shared_ptr<Connection> m_connection; ///< last, so that its thread ends before the rest goes
};

} // namespace

Device defaultDevice(Direction direction) {
    return lookUp(direction, direction == Direction::Playback ? "@DEFAULT_SINK@" : "@DEFAULT_SOURCE@");
}

Device findDevice(const std::string& id) {
    // Speakers are tried first, so finding a microphone takes a second query.
    const Device speakers = lookUp(Direction::Playback, id.c_str());
    return speakers.id.empty() ? lookUp(Direction::Capture, id.c_str()) : speakers;
}

std::unique_ptr<DeviceWatcher> DeviceWatcher::start(Callback callback) {
    auto connection = Connection::open();
    if (!connection)
        return nullptr;
    auto watcher = std::make_unique<PulseWatcher>(std::move(connection), std::move(callback));
    return watcher->subscribe() ? std::move(watcher) : nullptr;
}

} // namespace audio
