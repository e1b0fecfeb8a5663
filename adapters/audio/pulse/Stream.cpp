/*
 * Creates a stream on the shared connection and routes its state, write and read callbacks to
 * notify(), so that a thread in awaitReady() or wait() tests its condition again. The callbacks
 * pass on no data. The connection's lock is held while the stream is made and torn down.
 */
#include "Stream.h"

namespace audio::pulse {

Stream::Stream(std::shared_ptr<Connection> connection, const char* name, const Format& format)
    : m_connection(std::move(connection)) {
    const pa_sample_spec spec{format.bitsPerSample == 8 ? PA_SAMPLE_U8 : PA_SAMPLE_S16LE, format.sampleRate,
                              static_cast<uint8_t>(format.channels)};
    pa_channel_map channels;
    pa_channel_map_init_extend(&channels, spec.channels, PA_CHANNEL_MAP_WAVEEX);

    const Lock held = lock();
    m_stream = pa_stream_new(m_connection->context(), name, &spec, &channels);
    if (!m_stream)
        return;
    const auto onData = [](pa_stream*, size_t, void* self) { static_cast<Stream*>(self)->notify(); };
    pa_stream_set_state_callback(
        m_stream, [](pa_stream*, void* self) { static_cast<Stream*>(self)->notify(); }, this);
    pa_stream_set_write_callback(m_stream, onData, this);
    pa_stream_set_read_callback(m_stream, onData, this);
}

Stream::~Stream() {
    if (!m_stream)
        return;
    const Lock held = lock();
    // The callbacks go first: disconnecting changes the state, which would otherwise call into an
    // object being destroyed.
    pa_stream_set_state_callback(m_stream, nullptr, nullptr);
    pa_stream_set_write_callback(m_stream, nullptr, nullptr);
    pa_stream_set_read_callback(m_stream, nullptr, nullptr);
    pa_stream_disconnect(m_stream);
    pa_stream_unref(m_stream);
}

bool Stream::awaitReady(Lock& lock) {
    m_changed.wait_for(lock, kAnswerLimit, [this] { return pa_stream_get_state(m_stream) != PA_STREAM_CREATING; });
    return isReady();
}

void Stream::wake() {
    // Stays set until a wait() consumes it, so a wake() that comes before the wait still counts.
    m_woken = true;
    notify();
}

} // namespace audio::pulse
