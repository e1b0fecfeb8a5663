#include "Stream.h"
#include "adapters/audio/SilentOutput.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <stop_token>
#include <thread>
#include <vector>

namespace audio {
namespace {

using pulse::Connection;
using pulse::Lock;

constexpr unsigned kFullVolume = 100;
constexpr uint32_t kServerDecides = UINT32_MAX;

template <typename Sample>
void scale(std::span<uint8_t> pcm, int silence, int percent) {
    for (size_t at = 0; at + sizeof(Sample) <= pcm.size(); at += sizeof(Sample)) {
        Sample sample;
        std::memcpy(&sample, &pcm[at], sizeof sample);
        sample = static_cast<Sample>(silence + (sample - silence) * percent / static_cast<int>(kFullVolume));
        std::memcpy(&pcm[at], &sample, sizeof sample);
    }
}

/// The server's last report, carried forward. The library's own estimate never reaches zero after an underrun.
microseconds latencyOf(const pa_timing_info& timing, const Format& format) {
    const int64_t queuedBytes = std::max<int64_t>(0, timing.write_index - timing.read_index);
    if (queuedBytes == 0 && !timing.playing)
        return microseconds(0);
    const microseconds reported = format.durationOf(queuedBytes) + microseconds(timing.sink_usec);
    const microseconds playedSince(timing.playing ? pa_timeval_age(&timing.timestamp) : 0);
    return std::max(microseconds(0), reported - playedSince);
}

/// Plays through the sound server while there is one, and through the silent output while there is none. A thread of
/// its own looks for the server meanwhile and, once it is back, moves the sound to a new stream.
class PulseOutput final : public Output {
public:
    PulseOutput(const Format& format, milliseconds buffer, milliseconds reconnect)
        : m_format(format), m_buffer(buffer), m_reconnect(reconnect), m_fallback(format, buffer) {}

    /// False when the sound goes to the silent output for now.
    bool connect() {
        auto connection = Connection::shared();
        auto stream =
            connection ? std::make_shared<pulse::Stream>(std::move(connection), "Camera sound", m_format) : nullptr;
        if (!stream || !connectPlayback(*stream))
            return false;
        const std::lock_guard guard(m_streamMutex);
        m_stream = std::move(stream);
        m_bytesSinceFlush = 0;
        return true;
    }

    /// Starts looking for the server whenever the stream is lost. Call once, after connect().
    void watch() {
        m_watcher = std::jthread([this](std::stop_token stop) { reconnectWhileOpen(stop); });
    }

    bool waitForRoom(milliseconds limit) override {
        if (const auto stream = current()) {
            if (Lock lock = stream->lock(); stream->isReady())
                return stream->wait(lock, limit,
                                    [&] { return !m_paused && pa_stream_writable_size(stream->get()) > 0; });
        }
        return m_fallback.waitForRoom(limit);
    }

    void wake() override {
        if (const auto stream = current()) {
            if (const Lock lock = stream->lock(); stream->isReady())
                return stream->wake();
        }
        m_fallback.wake();
    }

    void write(std::span<const uint8_t> pcm) override {
        pcm = withVolume(pcm.first(pcm.size() - pcm.size() % m_format.frameBytes()));
        m_bytesSinceFlush += pcm.size();
        if (const auto stream = current()) {
            const Lock lock = stream->lock();
            if (pa_stream_write(stream->get(), pcm.data(), pcm.size(), nullptr, 0, PA_SEEK_RELATIVE) == 0)
                return;
        }
        m_fallback.write(pcm);
    }

    microseconds latency() override {
        const auto stream = current();
        if (!stream)
            return m_fallback.latency();
        const Lock lock = stream->lock();
        if (!stream->isReady())
            return m_fallback.latency();
        // For a moment after the start or a flush there is no measurement, and all that was written still waits.
        const pa_timing_info* timing = pa_stream_get_timing_info(stream->get());
        if (!timing || timing->read_index_corrupt || timing->write_index_corrupt)
            return m_format.durationOf(m_bytesSinceFlush);
        return latencyOf(*timing, m_format);
    }

    void pause() override {
        m_fallback.pause();
        setPaused(true);
    }

    void resume() override {
        m_fallback.resume();
        setPaused(false);
    }

    void flush() override {
        m_fallback.flush();
        m_bytesSinceFlush = 0;
        if (const auto stream = current()) {
            const Lock lock = stream->lock();
            Connection::forget(pa_stream_flush(stream->get(), nullptr, nullptr));
        }
    }

    void setVolume(unsigned percent) override { m_volume = std::min(percent, kFullVolume); }

    bool isAudible() override {
        const auto stream = current();
        if (!stream)
            return false;
        const Lock lock = stream->lock();
        return stream->isReady();
    }

private:
    bool connectPlayback(pulse::Stream& stream) {
        // Playing needs one frame in hand. With none, the server would run on after an underrun and skip sound.
        const pa_buffer_attr sizes{.maxlength = kServerDecides,
                                   .tlength = static_cast<uint32_t>(m_format.bytesFor(m_buffer)),
                                   .prebuf = static_cast<uint32_t>(m_format.frameBytes()),
                                   .minreq = static_cast<uint32_t>(m_format.bytesFor(m_buffer / 4))};
        auto flags = pa_stream_flags_t(PA_STREAM_ADJUST_LATENCY | PA_STREAM_AUTO_TIMING_UPDATE);
        if (m_paused)
            flags = pa_stream_flags_t(flags | PA_STREAM_START_CORKED);
        Lock lock = stream.lock();
        return stream.get() &&
               pa_stream_connect_playback(stream.get(), nullptr, &sizes, flags, nullptr, nullptr) == 0 &&
               stream.awaitReady(lock);
    }

    std::shared_ptr<pulse::Stream> current() const {
        const std::lock_guard guard(m_streamMutex);
        return m_stream;
    }

    void reconnectWhileOpen(const std::stop_token& stop) {
        std::mutex mutex;
        std::condition_variable_any never;
        std::unique_lock lock(mutex);
        while (!never.wait_for(lock, stop, m_reconnect, [] { return false; }) && !stop.stop_requested()) {
            if (!isAudible() && connect())
                m_fallback.wake(); // The feeder waits there; it is to wait for the new stream.
        }
    }

    void setPaused(bool paused) {
        m_paused = paused;
        const auto stream = current();
        if (!stream)
            return;
        const Lock lock = stream->lock();
        Connection::forget(pa_stream_cork(stream->get(), paused, nullptr, nullptr));
        stream->notify();
    }

    /// The server would remember a stream's volume for the whole program, so one tile's would reach all the others.
    std::span<const uint8_t> withVolume(std::span<const uint8_t> pcm) {
        constexpr int kUnsignedSilence = 128;
        const unsigned volume = m_volume;
        if (volume == kFullVolume)
            return pcm;
        m_scaled.assign(pcm.begin(), pcm.end());
        if (m_format.bitsPerSample == 8)
            scale<uint8_t>(m_scaled, kUnsignedSilence, static_cast<int>(volume));
        else
            scale<int16_t>(m_scaled, 0, static_cast<int>(volume));
        return m_scaled;
    }

    const Format m_format;
    const milliseconds m_buffer;
    const milliseconds m_reconnect;
    SilentOutput m_fallback; ///< takes over while there is no server

    mutable std::mutex m_streamMutex;
    std::shared_ptr<pulse::Stream> m_stream; ///< its own lock guards all calls into it; replaced after a loss
    std::atomic<bool> m_paused = false;
    std::atomic<unsigned> m_volume = kFullVolume;
    std::atomic<size_t> m_bytesSinceFlush = 0;
    std::vector<uint8_t> m_scaled; ///< the feeding thread's

    std::jthread m_watcher; ///< last, so that it stops first
};

} // namespace

std::unique_ptr<Output> Output::open(const Format& format, milliseconds buffer, milliseconds reconnect) {
    if (!format.isValid())
        return nullptr;
    auto output = std::make_unique<PulseOutput>(format, buffer, reconnect);
    output->connect();
    output->watch();
    return output;
}

} // namespace audio
