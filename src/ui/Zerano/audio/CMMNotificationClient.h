#pragma once

#include <QObject>
#include <QThreadPool>
#include <memory>
#include <mutex>
#include <string>

namespace audio {
struct Device;
class DeviceWatcher;
} // namespace audio

/// Tells whether speakers or a microphone can be used, and watches for the microphone being taken away.
class CMMNotificationClient : public QObject {
    Q_OBJECT

public:
    enum DataFlow { Render = 0, Capture = 1 };

    /// Whether the default device exists and is active; the log says why not. Any thread.
    static bool CheckAudioDevice(DataFlow dataFlow);
    static bool CheckCaptureDevice() { return CheckAudioDevice(Capture); }
    static bool CheckRenderDevice() { return CheckAudioDevice(Render); }

    /// Prints a device's name and id to standard output, for diagnosis.
    static void PrintDeviceName(const char* id);

    CMMNotificationClient();
    ~CMMNotificationClient() override;

    /// Notes, in the background, which microphone is the default now. Until then there is none to miss.
    void RecordDefaultDevice();
    std::string DefaultDeviceId() const;

signals:
    /// The recorded microphone has gone or was unplugged. Emitted on the sound server's thread.
    void signalDefaultAudioDeviceRemove();

private:
    void OnDeviceStateChanged(const audio::Device& device);

    mutable std::mutex m_mutex;
    std::string m_defaultDeviceId;

    // Last, so that both their threads end before the rest goes.
    QThreadPool m_tasks;
    std::unique_ptr<audio::DeviceWatcher> m_watcher;
};
