/*
 * Gathers expanded G.711 samples in m_pending, denoises them in place block by block and encodes
 * them frame by frame, while m_marks remembers when each input began. Positions run on over all
 * calls, padding included, and the time of an AAC frame is found from its position less the delay
 * of the stages.
 */
#include "G711Transcoder.h"

#include "engine/common/audio/G711.h"
#include "engine/platform/PlatLog.h"

#include <speex/speex_preprocess.h>

namespace mux {
namespace {

// 20 ms at the denoiser's rate.
constexpr int kDenoiseBlock = 160;
constexpr int kDenoiseRate = 8000;
constexpr std::size_t kMinFrameBytes = 10;

SpeexPreprocessState* createDenoiser() {
    SpeexPreprocessState* state = speex_preprocess_state_init(kDenoiseBlock, kDenoiseRate);
    spx_int32_t on = 1;
    spx_int32_t suppressionDb = -40;
    speex_preprocess_ctl(state, SPEEX_PREPROCESS_SET_DENOISE, &on);
    speex_preprocess_ctl(state, SPEEX_PREPROCESS_SET_NOISE_SUPPRESS, &suppressionDb);
    speex_preprocess_ctl(state, SPEEX_PREPROCESS_SET_DEREVERB, &on);
    return state;
}

} // namespace

void G711Transcoder::DestroyDenoiser::operator()(SpeexPreprocessState* state) const {
    speex_preprocess_state_destroy(state);
}

std::unique_ptr<G711Transcoder> G711Transcoder::open(Law law, const mp4::AudioFormat& format) {
    auto encoder = audio::AacEncoder::open({format.sampleRate, format.channels});
    if (!encoder)
        return nullptr;
    // Positions count the samples of all channels, so the rate does too: 8000 Hz in stereo makes
    // 16000.
    return std::unique_ptr<G711Transcoder>(
        new G711Transcoder(law, format.sampleRate * format.channels, std::move(encoder)));
}

G711Transcoder::G711Transcoder(Law law, std::uint32_t samplesPerSecond, std::unique_ptr<audio::AacEncoder> encoder)
    : m_law(law), m_samplesPerSecond(samplesPerSecond), m_encoder(std::move(encoder)), m_denoiser(createDenoiser()) {}

G711Transcoder::~G711Transcoder() {
    PlatLogPrint("[MP4MUX]AacEncoderDestroy, encoder:%p", static_cast<const void*>(m_encoder.get()));
}

std::vector<MediaSample> G711Transcoder::transcode(zr::ByteView frame, Time start) {
    if (frame.size() < kMinFrameBytes)
        return {};
    // Set before the samples are appended, so that it names the position of the first of them.
    m_marks.push_back({m_pendingPosition + std::ssize(m_pending), start});
    for (const std::uint8_t code : frame)
        m_pending.push_back(m_law == Law::A ? g711::expandALaw(code) : g711::expandMuLaw(code));
    return encodePending();
}

std::vector<MediaSample> G711Transcoder::flush() {
    if (m_marks.empty())
        return {};
    // Zeros push the real sound through the delay, and one block more completes a block that was
    // only partly filled. What is left over stays for the next call.
    m_pending.resize(m_pending.size() + static_cast<std::size_t>(delay()) + kDenoiseBlock);
    return encodePending();
}

std::vector<MediaSample> G711Transcoder::encodePending() {
    // The denoiser has a memory, so each block goes through once and in order; m_denoised carries
    // the progress from call to call.
    for (; m_denoised + kDenoiseBlock <= m_pending.size(); m_denoised += kDenoiseBlock)
        speex_preprocess_run(m_denoiser.get(), &m_pending[m_denoised]);

    const std::size_t length = m_encoder->samplesPerFrame();
    std::vector<MediaSample> frames;
    std::size_t taken = 0;
    for (; taken + length <= m_denoised; taken += length) {
        const auto frame = m_encoder->encode(std::span(m_pending).subspan(taken, length));
        // Input that brings no output is still counted as taken, which keeps the later times
        // right.
        if (frame && !frame->empty())
            frames.push_back({.start = timeAt(m_pendingPosition + static_cast<std::int64_t>(taken) - delay()),
                              .span = lengthOf(static_cast<std::int64_t>(length)),
                              .data = {frame->begin(), frame->end()}});
    }
    m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<std::ptrdiff_t>(taken));
    m_pendingPosition += static_cast<std::int64_t>(taken);
    // Cannot go below zero, as the loop takes no more than was denoised.
    m_denoised -= taken;
    return frames;
}

// The denoiser is a block late. The encoder answers a frame late, and what it answers decodes a frame late.
std::int64_t G711Transcoder::delay() const {
    return kDenoiseBlock + 2 * static_cast<std::int64_t>(m_encoder->samplesPerFrame());
}

// Positions must not go back from call to call, since marks that were passed are dropped. The last
// one stays, and a position before it gives an earlier time: 2208 samples before it, at 8000 a
// second, are 276 ms.
Time G711Transcoder::timeAt(std::int64_t position) {
    while (m_marks.size() > 1 && m_marks[1].position <= position)
        m_marks.pop_front();
    return m_marks.front().time + lengthOf(position - m_marks.front().position);
}

Time G711Transcoder::lengthOf(std::int64_t samples) const {
    // Turned into 100 ns units before the division, so little is lost: 160 samples at 8000 a
    // second give 200000 units, or 20 ms.
    return Time(std::chrono::seconds(samples)) / m_samplesPerSecond;
}

} // namespace mux
