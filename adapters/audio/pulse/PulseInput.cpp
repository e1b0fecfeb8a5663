/*
 * Records from the sound server and hands the sound out in the sizes that readers ask for. read()
 * waits on the stream while collect() gathers the server's fragments, whose sizes need not match,
 * in a byte buffer. A complete request is cut from the front of that buffer, and the rest stays
 * for the next call.
 */
#include "Stream.h"
#include "adapters/audio/Devices.h"
#include "adapters/audio/Input.h"

#include <algorithm>
#include <vector>

namespace audio {
namespace {

using pulse::Lock;

class PulseInput final : public Input {
public:
    PulseInput(std::shared_ptr<pulse::Connection> connection, const Format& format)
        : m_stream(std::move(connection), "Talk", format) {}

    bool connect(const std::string& source, size_t blockBytes) {
        // The fragment size asks the server to deliver about one block at a time.
        const pa_buffer_attr sizes{.maxlength = UINT32_MAX, .fragsize = static_cast<uint32_t>(blockBytes)};
        // Left free to move, the stream of an unplugged microphone would go on with what the speakers play.
        const auto flags = pa_stream_flags_t(PA_STREAM_ADJUST_LATENCY | PA_STREAM_DONT_MOVE);
        Lock lock = m_stream.lock();
        return m_stream.get() && pa_stream_connect_record(m_stream.get(), source.c_str(), &sizes, flags) == 0 &&
               m_stream.awaitReady(lock);
    }

    Status read(std::span<uint8_t> pcm, milliseconds limit) override {
        Lock lock = m_stream.lock();
        // On a timeout the bytes gathered so far stay in m_collected, and the next read goes on
        // from there.
        if (!m_stream.wait(lock, limit, [&] { return collect(pcm.size()); }))
            return m_stream.isReady() ? Status::Pending : Status::Lost;
        const auto end = m_collected.begin() + std::ssize(pcm);
        std::copy(m_collected.begin(), end, pcm.begin());
        m_collected.erase(m_collected.begin(), end);
        return Status::Filled;
    }

    void wake() override {
        const Lock lock = m_stream.lock();
        m_stream.wake();
    }

private:
    /// Takes fragments from the stream until `wanted` bytes are in hand; false when it runs dry first.
    bool collect(size_t wanted) {
        // With 320 bytes wanted, two fragments of 200 are taken and 80 bytes stay over.
        while (m_collected.size() < wanted) {
            const void* data = nullptr;
            size_t size = 0;
            // Size 0 means that nothing is queued, and such a peek must not be followed by a drop.
            if (pa_stream_peek(m_stream.get(), &data, &size) != 0 || size == 0)
                return false;
            if (const auto* bytes = static_cast<const uint8_t*>(data)) // null stands for a hole
                m_collected.insert(m_collected.end(), bytes, bytes + size);
            // Holes are dropped too, or the next peek would return the same one again.
            pa_stream_drop(m_stream.get());
        }
        return true;
    }

    pulse::Stream m_stream;
    std::vector<uint8_t> m_collected;
};

std::unique_ptr<Input> record(const std::string& source, const Format& format, milliseconds block) {
    auto connection = format.isValid() ? pulse::Connection::shared() : nullptr;
    if (!connection)
        return nullptr;
    auto input = std::make_unique<PulseInput>(std::move(connection), format);
    return input->connect(source, format.bytesFor(block)) ? std::move(input) : nullptr;
}

} // namespace

std::unique_ptr<Input> Input::open(const Format& format, milliseconds block) {
    const auto connection = pulse::Connection::shared(); // one for both steps
    const Device microphone = defaultDevice(Direction::Capture);
    return microphone.state == DeviceState::Active ? record(microphone.id, format, block) : nullptr;
}

std::unique_ptr<Input> Input::openSpeakers(const Format& format, milliseconds block) {
    // Asks for the monitor by name, without the check in open() that would refuse it as no
    // microphone.
    return record("@DEFAULT_MONITOR@", format, block);
}

} // namespace audio
