/*
 * Feeds queued sound to the device from a worker thread and steers the player's clock by what has
 * been heard. Initialize opens the device and starts run, which waits for the Playing status and
 * for room, then takes one unit, shortens or resamples it if asked, and writes it. The public
 * methods reach the thread through m_status and the device, under m_mutex. Above kMaxResampledRate
 * the roles turn round: the clock chooses the unit and is not set from it.
 */
#include "CQM2WINCEAUDIOOUTPUT.h"

#include <algorithm>

#include <pthread.h>

#include "CatchUp.h"
#include "engine/common/CMClock.h"
#include "engine/plugins/ReelCore/pacing/CQM2MediaOutputStreamMgr.h"
#include "engine/plugins/ReelCore/support/Log.h"

using namespace std::chrono_literals;

namespace {

constexpr auto kSilenceBlock = 20ms;
/// When the device asks for more, it still has sound for longer than this.
constexpr auto kPatience = 40ms;
constexpr auto kDeviceWait = 200ms;
/// The measured latency jitters; within this the clock is left to run smoothly.
constexpr int64_t kClockToleranceMs = 10;
/// Faster than this, speech is no longer intelligible: snippets are played as they are instead.
constexpr float kMaxResampledRate = 4;

} // namespace

CQM2WINCEAUDIOOUTPUT::~CQM2WINCEAUDIOOUTPUT() {
    Uninitialize();
}

QM2Result CQM2WINCEAUDIOOUTPUT::Initialize(const QM2AudioInfo& info, CQM2MediaOutputStreamMgr& manager,
                                           CMClock& clock) {
    // Ends the thread of an earlier Initialize, since assigning to a std::thread that is still
    // joinable terminates the program. It takes m_mutex itself, so it has to come before the lock.
    Uninitialize();
    const std::lock_guard lock(m_mutex);
    const audio::Format format{info.dwSamplingRate, info.dwChannel, info.dwBitsPerSample};
    if (!format.isValid()) {
        PLAYER_LOG("[=ERR =]InitAudio: audio device Open failed");
        return QM2_ERR_AUDIO_DEVICE;
    }
    openDevice(format);
    m_manager = &manager;
    m_clock = &clock;
    m_status = Status::Stopped;
    // The new thread blocks on m_mutex in waitUntilPlaying until this method returns, and then
    // waits for Play.
    m_thread = std::thread(&CQM2WINCEAUDIOOUTPUT::run, this);
    return QM2_OK;
}

QM2Result CQM2WINCEAUDIOOUTPUT::Uninitialize() {
    std::unique_lock lock(m_mutex);
    if (m_status == Status::Closed)
        return QM2_ERR_NOT_READY;
    m_status = Status::Closed;
    // The thread may be waiting for the device or for a change of status, so both are woken.
    m_device->wake();
    m_statusChanged.notify_all();
    // run takes the same mutex on its way out, so joining with the lock held would deadlock.
    lock.unlock();
    m_thread.join();
    lock.lock();
    // The device goes only after the join, because run waits on it without holding the lock.
    m_device.reset();
    return QM2_OK;
}

QM2Result CQM2WINCEAUDIOOUTPUT::Play() {
    const std::lock_guard lock(m_mutex);
    if (m_status == Status::Closed)
        return QM2_ERR_AUDIO_DEVICE;
    if (m_status == Status::Playing)
        return QM2_OK;
    m_status = Status::Playing;
    m_device->resume();
    m_statusChanged.notify_all();
    return QM2_OK;
}

QM2Result CQM2WINCEAUDIOOUTPUT::Pause() {
    const std::lock_guard lock(m_mutex);
    if (m_status != Status::Playing)
        return QM2_OK;
    m_status = Status::Paused;
    m_device->pause();
    return QM2_OK;
}

QM2Result CQM2WINCEAUDIOOUTPUT::Stop() {
    const std::lock_guard lock(m_mutex);
    if (m_status == Status::Closed || m_status == Status::Stopped)
        return QM2_OK;
    m_status = Status::Stopped;
    m_device->flush();
    // A position carried over from before the stop would shift the start of the next unit.
    m_speedChanger.Reset();
    return QM2_OK;
}

QM2Result CQM2WINCEAUDIOOUTPUT::SetVolume(uint32_t percent) {
    if (percent > kMaxVolume)
        return QM2_ERR_INVALID_PARAM;
    const std::lock_guard lock(m_mutex);
    // The volume is kept even while there is no device; openDevice applies it later.
    m_volume = percent;
    if (m_device)
        m_device->setVolume(percent);
    return QM2_OK;
}

QM2Result CQM2WINCEAUDIOOUTPUT::SetConfig(const QM2Setting& setting) {
    const std::lock_guard lock(m_mutex);
    setting.take(QM2_CFG_COMMON_AUDIO_CATCH_UP, m_catchingUp);
    // Written as a negation so that NaN falls back to normal speed too, along with zero and
    // negative rates.
    if (setting.take(QM2_CFG_COMMON_FORWARD_FACTOR, m_rate) && !(m_rate > 0))
        m_rate = 1;
    return QM2_OK;
}

QM2Result CQM2WINCEAUDIOOUTPUT::GetConfig(const QM2Query& query) {
    const std::lock_guard lock(m_mutex);
    switch (query.id()) {
    case QM2_CFG_COMMON_AUDIO_POSITION:
        if (m_status == Status::Closed || m_status == Status::Stopped)
            return QM2_ERR_INVALID_PARAM;
        return query.answer(QM2_CFG_COMMON_AUDIO_POSITION, m_clock->GetTime());
    case QM2_CFG_COMMON_CURRENT_PLAY_DATA: return copyPlayData(query.out(QM2_CFG_COMMON_CURRENT_PLAY_DATA));
    default: return QM2_OK;
    }
}

// The first channel of the unit being played, from where the last call left off.
QM2Result CQM2WINCEAUDIOOUTPUT::copyPlayData(QM2PlayData& data) {
    if (m_status != Status::Playing)
        return QM2_ERR_INVALID_PARAM;
    std::ranges::fill(data.buffer, 0);
    const size_t sampleBytes = m_format.bitsPerSample / 8;
    // In 16-bit stereo each turn copies 2 bytes and moves 4 on in the unit. A unit that runs out
    // early leaves zeros after data.length.
    for (data.length = 0; data.length + sampleBytes <= data.buffer.size() &&
                          m_playDataOffset + m_format.frameBytes() <= m_unit.pcm.size();
         data.length += sampleBytes, m_playDataOffset += m_format.frameBytes()) {
        std::copy_n(&m_unit.pcm[m_playDataOffset], sampleBytes, &data.buffer[data.length]);
    }
    return QM2_OK;
}

void CQM2WINCEAUDIOOUTPUT::run() {
    pthread_setname_np(pthread_self(), "player-sound");
    bool starved = false;
    while (waitUntilPlaying()) {
        // Waits without the lock, so that Pause or Stop need not wait as well. The time limit
        // brings the loop back to look at the status.
        if (!m_device->waitForRoom(kDeviceWait))
            continue;
        // Silence that goes in between two frames delays all that follows, so it is a last resort.
        // Once begun, it fills the device, which rides out the next hiccup of the same length.
        if (!starved || m_manager->hasAudioEnded())
            m_manager->audioQueue().waitForUnit(kPatience);

        const std::lock_guard lock(m_mutex);
        // The status may have changed while the lock was free. Without this second look, a unit
        // could still be taken and written after Pause or Stop.
        starved = m_status == Status::Playing && !PlayOneFrame();
        // Once the sound has ended and the queue is empty, no silence is added, and the device
        // just plays out what it holds.
        if (starved && !(m_manager->hasAudioEnded() && m_manager->audioQueue().isEmpty()))
            writeSilence();
    }
}

bool CQM2WINCEAUDIOOUTPUT::waitUntilPlaying() {
    std::unique_lock lock(m_mutex);
    m_statusChanged.wait(lock, [this] { return m_status == Status::Playing || m_status == Status::Closed; });
    return m_status == Status::Playing;
}

bool CQM2WINCEAUDIOOUTPUT::PlayOneFrame() {
    if (!takeUnit())
        return false;
    m_playDataOffset = 0;
    // The format can change from one unit to the next. openDevice also updates m_format, which the
    // steps below rely on.
    if (m_unit.format != m_format)
        openDevice(m_unit.format);
    // Only the bytes get fewer. The unit keeps its spanMs, so steerClock still counts up to its
    // full end and playback gains time.
    if (m_catchingUp)
        shortenForCatchUp(m_unit.pcm, m_format);
    if (m_rate > kMaxResampledRate) {
        m_device->write(m_unit.pcm);
    } else {
        m_device->write(atSpeed(m_rate));
        // This follows the write so that the latency includes the unit just handed over.
        steerClock(m_rate);
    }
    return true;
}

// Snippets follow the clock instead of leading it, so only the unit that is due is taken.
bool CQM2WINCEAUDIOOUTPUT::takeUnit() {
    AudioQueue& queue = m_manager->audioQueue();
    if (m_rate > kMaxResampledRate) {
        const uint32_t nowMs = m_clock->GetTime();
        queue.dropBefore(nowMs);
        // An empty optional never compares greater, so an empty queue falls through to pop, which
        // returns false.
        if (queue.startMs() > nowMs)
            return false;
    }
    return queue.pop(m_unit);
}

void CQM2WINCEAUDIOOUTPUT::openDevice(const audio::Format& format) {
    m_format = format;
    m_device = audio::Output::open(format);
    m_device->setVolume(m_volume);
    m_speedChanger.Reset();
}

std::span<const uint8_t> CQM2WINCEAUDIOOUTPUT::atSpeed(float factor) {
    // A unit that the speed changer refuses, such as an empty one, is passed on unchanged.
    if (factor == 1 || m_speedChanger.SetInput(m_unit.pcm, m_format.bitsPerSample, m_format.channels) != QM2_OK) {
        return m_unit.pcm;
    }
    size_t size = 0;
    // Slow play yields more bytes than it takes in, so each turn adds room for another unit's
    // worth: factor 0.5 needs about two turns. Only the bytes produced count towards the size.
    for (size_t produced = 0; m_speedChanger.Remaining() > 0; size += produced) {
        m_scratch.resize(size + m_unit.pcm.size());
        m_speedChanger.Process(factor, std::span(m_scratch).subspan(size), produced);
    }
    return std::span(m_scratch).first(size);
}

void CQM2WINCEAUDIOOUTPUT::steerClock(float factor) {
    // Latency is in device time and has to be scaled to media time. With 100 ms unheard at factor
    // 2, a unit that ends at 5000 ms has been heard up to 4800. Early on the latency can exceed
    // the end time, hence the floor of 0.
    const std::chrono::duration<float, std::milli> unheard = m_device->latency() * factor;
    const int64_t heardMs = std::max<int64_t>(0, m_unit.endMs() - static_cast<int64_t>(unheard.count()));
    if (std::abs(heardMs - m_clock->GetTime()) > kClockToleranceMs)
        m_clock->SetTime(heardMs);
}

void CQM2WINCEAUDIOOUTPUT::writeSilence() {
    constexpr uint8_t kUnsignedZero = 0x80;
    // Samples of 8 bits are unsigned, so their silence lies in the middle of the range and not at
    // 0.
    m_scratch.assign(m_format.bytesFor(kSilenceBlock), m_format.bitsPerSample == 8 ? kUnsignedZero : 0);
    m_device->write(m_scratch);
}
