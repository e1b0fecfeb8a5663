#include "Stream.h"
#include "adapters/audio/SilentOutput.h"

#include <algorithm>
#include <cstring>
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

class PulseOutput final : public Output {
public:
    PulseOutput(std::shared_ptr<Connection> connection, const Format& format, milliseconds buffer)
        : m_format(format), m_buffer(buffer), m_fallback(format, buffer),
          m_stream(std::move(connection), "Camera sound", format) {}

    bool connect() {
        // Playing needs one frame in hand. With none, the server would run on after an underrun and skip sound.
        const pa_buffer_attr sizes{.maxlength = kServerDecides,
                                   .tlength = static_cast<uint32_t>(m_format.bytesFor(m_buffer)),
                                   .prebuf = static_cast<uint32_t>(m_format.frameBytes()),
                                   .minreq = static_cast<uint32_t>(m_format.bytesFor(m_buffer / 4))};
        const auto flags = pa_stream_flags_t(PA_STREAM_ADJUST_LATENCY | PA_STREAM_AUTO_TIMING_UPDATE);
        Lock lock = m_stream.lock();
        return m_stream.get() &&
               pa_stream_connect_playback(m_stream.get(), nullptr, &sizes, flags, nullptr, nullptr) == 0 &&
               m_stream.awaitReady(lock);
    }

    bool waitForRoom(milliseconds limit) override {
        if (Lock lock = m_stream.lock(); m_stream.isReady())
            return m_stream.wait(lock, limit,
                                 [this] { return !m_paused && pa_stream_writable_size(m_stream.get()) > 0; });
        return m_fallback.waitForRoom(limit);
    }

    void wake() override {
        const Lock lock = m_stream.lock();
        m_stream.isReady() ? m_stream.wake() : m_fallback.wake();
    }

    void write(std::span<const uint8_t> pcm) override {
        const Lock lock = m_stream.lock();
        pcm = withVolume(pcm.first(pcm.size() - pcm.size() % m_format.frameBytes()));
        if (pa_stream_write(m_stream.get(), pcm.data(), pcm.size(), nullptr, 0, PA_SEEK_RELATIVE) != 0)
            m_fallback.write(pcm);
        m_bytesSinceFlush += pcm.size();
    }

    microseconds latency() override {
        const Lock lock = m_stream.lock();
        if (!m_stream.isReady())
            return m_fallback.latency();
        // For a moment after the start or a flush there is no measurement, and all that was written still waits.
        const pa_timing_info* timing = pa_stream_get_timing_info(m_stream.get());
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
        const Lock lock = m_stream.lock();
        Connection::forget(pa_stream_flush(m_stream.get(), nullptr, nullptr));
        m_bytesSinceFlush = 0;
    }

    void setVolume(unsigned percent) override {
        const Lock lock = m_stream.lock();
        m_volume = std::min(percent, kFullVolume);
    }

    bool isAudible() override {
        const Lock lock = m_stream.lock();
        return m_stream.isReady();
    }

private:
    void setPaused(bool paused) {
        const Lock lock = m_stream.lock();
        if (std::exchange(m_paused, paused) != paused)
            Connection::forget(pa_stream_cork(m_stream.get(), paused, nullptr, nullptr));
        m_stream.notify();
    }

    /// The server would remember a stream's volume for the whole program, so one tile's would reach all the others.
    std::span<const uint8_t> withVolume(std::span<const uint8_t> pcm) {
        constexpr int kUnsignedSilence = 128;
        if (m_volume == kFullVolume)
            return pcm;
        m_scaled.assign(pcm.begin(), pcm.end());
        if (m_format.bitsPerSample == 8)
            scale<uint8_t>(m_scaled, kUnsignedSilence, static_cast<int>(m_volume));
        else
            scale<int16_t>(m_scaled, 0, static_cast<int>(m_volume));
        return m_scaled;
    }

    const Format m_format;
    const milliseconds m_buffer;
    SilentOutput m_fallback; ///< takes over when the server goes away

    pulse::Stream m_stream; ///< its lock guards the members below
    bool m_paused = false;
    unsigned m_volume = kFullVolume;
    size_t m_bytesSinceFlush = 0;
    std::vector<uint8_t> m_scaled;
};

} // namespace

std::unique_ptr<Output> Output::open(const Format& format, milliseconds buffer) {
    if (auto connection = format.isValid() ? Connection::shared() : nullptr) {
        auto output = std::make_unique<PulseOutput>(std::move(connection), format, buffer);
        if (output->connect())
            return output;
    }
    return openSilent(format, buffer);
}

} // namespace audio
