/*
 * Looks up the default speakers and microphone and signals when the recorded microphone stops
 * being active. RecordDefaultDevice() stores the microphone's id from a pool thread, and
 * OnDeviceStateChanged() compares each reported device with it on the watcher's thread, so a mutex
 * guards the id.
 */
#include "CMMNotificationClient.h"

#include "base/Locked.h"

#include "adapters/audio/Devices.h"
#include "src/common/ZrJournal/Log.h"

#include <cstdio>

using audio::DeviceState;

namespace {

constexpr zr::Logger kLog{"ZrDataCore"};

/// False, with the reason in the log, when the sound server named no device.
bool wasFound(const audio::Device& device, const zr::Logger& log) {
    if (device.state == DeviceState::NoServer)
        log.error("CoCreateInstance MMDeviceEnumerator fail,hr:{}", device.error);
    else if (device.id.empty())
        log.error("GetDefaultAudioEndpoint MMDeviceEnumerator fail,hr:{}", device.error);
    // Only the id decides: a device that is found but not active passes here, and
    // CheckAudioDevice() tests its state afterwards.
    return !device.id.empty();
}

} // namespace

bool CMMNotificationClient::CheckAudioDevice(DataFlow dataFlow) {
    const auto device =
        audio::defaultDevice(dataFlow == Capture ? audio::Direction::Capture : audio::Direction::Playback);
    if (!wasFound(device, kLog.in("CMMNotificationClient::CheckAudioDevice")))
        return false;
    if (device.state != DeviceState::Active)
        kLog.warn("GetState state not active,status:{}", static_cast<int>(device.state));
    return device.state == DeviceState::Active;
}

void CMMNotificationClient::PrintDeviceName(const char* id) {
    const audio::Device device = id ? audio::findDevice(id) : audio::Device();
    std::printf("----------------------\nDevice name: \"%s\"\n  Endpoint ID string: \"%s\"\n",
                device.id.empty() ? "null device" : device.name.c_str(), id ? id : "null ID");
}

CMMNotificationClient::CMMNotificationClient() {
    // With one thread, lookups run in the order they were requested, so an older one cannot
    // overwrite the id of a newer one.
    m_tasks.setMaxThreadCount(1);
    // Without a default playback device no watcher is started, and this object then never emits
    // its signal.
    if (wasFound(audio::defaultDevice(audio::Direction::Playback), kLog.in("CMMNotificationClient::_Initialize")))
        m_watcher = audio::DeviceWatcher::start([this](const audio::Device& device) { OnDeviceStateChanged(device); });
}

CMMNotificationClient::~CMMNotificationClient() = default;

void CMMNotificationClient::RecordDefaultDevice() {
    m_tasks.start([this] {
        const audio::Device microphone = audio::defaultDevice(audio::Direction::Capture);
        // Taken after the lookup, so that a slow sound server does not block readers of the id. An
        // empty result keeps the id recorded before.
        const std::lock_guard lock(m_mutex);
        if (!microphone.id.empty())
            m_defaultDeviceId = microphone.id;
    });
}

std::string CMMNotificationClient::DefaultDeviceId() const {
    return zr::copyLocked(m_mutex, m_defaultDeviceId);
}

void CMMNotificationClient::OnDeviceStateChanged(const audio::Device& device) {
    if (device.state != DeviceState::Active && device.id == DefaultDeviceId())
        emit signalDefaultAudioDeviceRemove();
}
