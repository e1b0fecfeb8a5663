/*
 * Feeds 16-bit blocks from the default microphone to a callback, with a status deciding what
 * Record may do. Whatever notices an unplugging only sets m_isUnplugged: deliver then drops
 * blocks, and the status stays as it is until the caller acts. Every successful search for a
 * microphone clears the flag and replaces the watcher.
 */
#include "CQM3WIN32AudioCapture.h"

#include "CaptureResult.h"
#include "engine/platform/PlatLog.h"

namespace {

constexpr const char* kLogTag = "AudioCaptrue";

} // namespace

QM2Result CQM3WIN32AudioCapture::Initialize(const QM2AudioInfo& info, uint32_t blockMs) {
    m_format = {.sampleRate = info.dwSamplingRate, .channels = info.dwChannel};
    m_block = audio::milliseconds(blockMs);
    if (!m_format.isValid() || m_format.bytesFor(m_block) == 0 || !findMicrophone())
        return QM2_ERR_RECORDER_DEVICE;
    m_status = Status::Ready;
    return QM2_OK;
}

QM2Result CQM3WIN32AudioCapture::Record() {
    switch (m_status) {
    case Status::NotInitialised: return QM2_ERR_RECORDER_DEVICE;
    case Status::Recording: return QM2_OK;
    case Status::Ready:
        // After an unplug this call only finds a new microphone and records nothing; the flag is
        // then clear, so the next Record starts. From Paused, StartRecord does both at once.
        if (m_isUnplugged) {
            PlatLogPrint("[%s] CQM3WIN32AudioCapture::Record QM2_STATE_RECORDER_UNPLUG_STOPPED ", kLogTag);
            return findMicrophone() ? QM2_OK : QM2_ERR_RECORDER_DEVICE;
        }
        break;
    case Status::Paused: break;
    }
    return StartRecord();
}

QM2Result CQM3WIN32AudioCapture::Pause() {
    m_capture.reset();
    if (m_status != Status::NotInitialised)
        m_status = Status::Paused;
    return QM2_OK;
}

QM2Result CQM3WIN32AudioCapture::Stop() {
    m_capture.reset();
    if (m_status != Status::NotInitialised)
        m_status = Status::Ready;
    return QM2_OK;
}

/// Watches the default microphone from now on, if there is one.
bool CQM3WIN32AudioCapture::findMicrophone() {
    const audio::Device microphone = audio::defaultDevice(audio::Direction::Capture);
    if (microphone.state != audio::DeviceState::Active)
        return false;
    // The former watcher goes before the flag is cleared; in the other order its report on the old
    // microphone could mark the new one as unplugged.
    m_watcher.reset();
    m_isUnplugged = false;
    m_watcher = audio::DeviceWatcher::start([this, id = microphone.id](const audio::Device& device) {
        if (device.id == id && device.state != audio::DeviceState::Active)
            m_isUnplugged = true;
    });
    return true;
}

QM2Result CQM3WIN32AudioCapture::StartRecord() {
    PlatLogPrint("[%s] CQM3WIN32AudioCapture::StartRecord in ", kLogTag);
    auto input = findMicrophone() ? audio::Input::open(m_format, m_block) : nullptr;
    if (!input)
        return QM2_ERR_RECORDER_DEVICE;
    // The block size is passed in samples over all channels: 20 ms of 8000 Hz mono are 320 bytes,
    // so 160.
    m_capture.emplace(std::move(input), m_format.bytesFor(m_block) / sizeof(int16_t),
                      std::bind_front(&CQM3WIN32AudioCapture::deliver, this), [this] { m_isUnplugged = true; });
    m_status = Status::Recording;
    return QM2_OK;
}

void CQM3WIN32AudioCapture::deliver(std::span<int16_t> block) {
    if (m_isUnplugged)
        PlatLogPrint("[%s] CQM3WIN32AudioCapture::AudioInThreadProcInternal DeviceUnplugged ", kLogTag);
    else
        m_onBlock(block);
}
