#pragma once

#include <functional>
#include <memory>
#include <string>

namespace audio {

enum class Direction { Playback = 0, Capture = 1 };

enum class DeviceState {
    Active,
    Unplugged,  ///< the device exists, but nothing is in its jack
    NotPresent, ///< also a source that merely echoes the speakers: that is no
                ///< microphone
    NoServer,
};

struct Device {
    std::string id;
    std::string name; ///< for people
    DeviceState state = DeviceState::NotPresent;
    int error = 0; ///< the sound server's code, when asking it failed
};

/// These ask the sound server and wait for its answer. Any thread but a
/// watcher's.
Device defaultDevice(Direction direction);
Device findDevice(const std::string& id);

/// Reports each device that appears, disappears or changes its state, for as
/// long as it lives.
class DeviceWatcher {
public:
    /// Called on the adapter's thread: it must be brief, and must not call into
    /// the adapter.
    using Callback = std::function<void(const Device&)>;

    /// Null without a sound server.
    static std::unique_ptr<DeviceWatcher> start(Callback callback);

    virtual ~DeviceWatcher() = default;
};

} // namespace audio
