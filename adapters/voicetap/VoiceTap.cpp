/*
 * Captures the microphone on a thread of its own, which takes each block through an optional echo
 * canceller, a level meter and an encoder to a replaceable callback. The exported functions check
 * for null and forward to the one implementation. Encoder, canceller and sample count are replaced
 * only while no capture exists; the callbacks are shared under a mutex, and the level is atomic.
 */
#include "VoiceTap.h"

#include "EchoCanceller.h"
#include "TalkEncoder.h"
#include "adapters/audio/Capture.h"
#include "engine/common/audio/Pcm.h"

#include <atomic>
#include <optional>

namespace TRB {
namespace {

constexpr int kSucceeded = 0;
constexpr int kFailed = -1;

class Recorder final : public AudioBuffer {
public:
    explicit Recorder(const TalkFormat& format) : m_format(format) {}
    ~Recorder() override { stop(); }

    TalkFormat format() const override { return m_format; }

    void setRecordCallback(RecordCallback callback) override {
        const std::lock_guard lock(m_callbackMutex);
        m_callback = std::move(callback);
    }

    void setLossCallback(std::function<void()> callback) {
        const std::lock_guard lock(m_callbackMutex);
        m_onLoss = std::move(callback);
    }

    void setProcessingMode(int mode) { m_processingMode = mode; }
    std::uint32_t level() const { return m_level; }

    bool start(bool isDuplex) {
        // Comes first, so a failure to open the microphone still leaves an earlier capture ended.
        stop();
        const audio::Format pcmFormat{.sampleRate = static_cast<std::uint32_t>(m_format.sampleRate)};
        auto microphone = audio::Input::open(pcmFormat);
        if (!microphone)
            return false;
        // The encoder's frame size sets the capture's block size, so each block is exactly one
        // frame for the encoder and the canceller.
        const size_t blockSamples = m_encoder.emplace(m_format).frameSamples();
        // The mode is read only here, so a change takes effect at the next start. If the speakers
        // cannot be opened, the canceller is null and capture goes on without it.
        if (isDuplex && m_processingMode == kProcessingForTalk)
            m_canceller = EchoCanceller::open(pcmFormat, blockSamples);
        m_samplesEncoded = 0;
        m_capture.emplace(std::move(microphone), blockSamples, std::bind_front(&Recorder::process, this),
                          [this] { lost(); });
        return true;
    }

    void stop() {
        // The capture goes first because its thread uses the canceller, and the level is cleared
        // last so that no late block can overwrite the zero.
        m_capture.reset();
        m_canceller.reset();
        m_level = 0;
    }

private:
    // Runs on the capture's own thread, so it leaves m_capture in place for the next stop() or
    // start() to destroy.
    void lost() {
        m_level = 0;
        const std::lock_guard lock(m_callbackMutex);
        if (m_onLoss)
            m_onLoss();
    }

    void process(std::span<int16_t> block) {
        if (m_canceller)
            m_canceller->clean(block);
        m_level = pcm::levelOf(audio::bytesOf(block));
        const std::span frame = m_encoder->encode(audio::bytesOf(block));
        if (frame.empty())
            return;
        // Time comes from the samples already sent, not from a clock: blocks of 160 at 8000 Hz
        // give 0, 20, 40 ms. Blocks that yield no frame are not counted, so the first frame is at
        // 0.
        const auto timeMs = static_cast<std::uint32_t>(m_samplesEncoded * 1000 / m_format.sampleRate);
        m_samplesEncoded += block.size();
        // Held during the call, so once a setter returns, the old callback is no longer running. A
        // callback that sets a callback would deadlock.
        const std::lock_guard lock(m_callbackMutex);
        if (m_callback)
            m_callback(frame, timeMs);
    }

    const TalkFormat m_format;
    int m_processingMode = 0;
    std::atomic<std::uint32_t> m_level = 0;

    std::mutex m_callbackMutex;
    RecordCallback m_callback;
    std::function<void()> m_onLoss;

    // The capture's thread has these for as long as it runs.
    std::optional<TalkEncoder> m_encoder;
    std::unique_ptr<EchoCanceller> m_canceller;
    std::uint64_t m_samplesEncoded = 0;
    std::optional<audio::Capture> m_capture;
};

Recorder& recorderOf(AudioBuffer* buffer) {
    // Unchecked: it relies on the buffer being non-null and made by KX_audio_buffer_init.
    return static_cast<Recorder&>(*buffer);
}

} // namespace

AudioBuffer* KX_audio_buffer_init(int sampleRate, std::uint32_t codec, const char*) {
    const TalkFormat format{codec, sampleRate};
    // Refusing unsupported formats here meets the precondition of the encoder that start() builds.
    return TalkEncoder::supports(format) ? new Recorder(format) : nullptr;
}

int KX_audio_buffer_set_recorder_config(AudioBuffer* buffer, std::uint32_t id, const void* value) {
    if (!buffer || !value || id != kRecorderProcessingMode)
        return kFailed;
    recorderOf(buffer).setProcessingMode(*static_cast<const int*>(value));
    return kSucceeded;
}

int KX_audio_buffer_start(AudioBuffer* buffer, const char*, AudioOutputHandle output) {
    return buffer && recorderOf(buffer).start(output != nullptr) ? kSucceeded : kFailed;
}

int KX_audio_buffer_stop(AudioBuffer* buffer) {
    if (!buffer)
        return kFailed;
    recorderOf(buffer).stop();
    return kSucceeded;
}

void KX_audio_buffer_uninit(AudioBuffer* buffer) {
    delete buffer;
}

void KX_audio_buffer_set_loss_callback(AudioBuffer* buffer, std::function<void()> callback) {
    if (buffer)
        recorderOf(buffer).setLossCallback(std::move(callback));
}

std::int32_t KX_audio_buffer_get_recorder_audio_decibel(AudioBuffer* buffer) {
    return buffer ? static_cast<std::int32_t>(recorderOf(buffer).level()) : 0;
}

} // namespace TRB
