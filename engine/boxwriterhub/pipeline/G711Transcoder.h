#pragma once

#include "MediaSample.h"
#include "adapters/aacencode/AacEncoder.h"
#include "engine/boxwriterhub/mp4/AudioHeaders.h"

#include <deque>

struct SpeexPreprocessState_;

namespace mux {

/// Turns G.711 frames of any length into AAC frames: expands, suppresses noise, encodes. Each AAC frame gets the time
/// of the sound that it holds, whatever the stages' delays. One thread at a time.
class G711Transcoder {
public:
    enum class Law { A, Mu };

    /// Null when AAC cannot carry the format.
    static std::unique_ptr<G711Transcoder> open(Law law, const mp4::AudioFormat& format);
    ~G711Transcoder();

    /// The frames that this one completes.
    std::vector<MediaSample> transcode(zr::ByteView frame, Time start);
    /// Pushes out what the stages still hold. Later frames may follow.
    std::vector<MediaSample> flush();

private:
    struct DestroyDenoiser {
        void operator()(SpeexPreprocessState_* state) const;
    };

    /// Where an input frame began. Positions count the samples of all channels.
    struct Mark {
        std::int64_t position;
        Time time;
    };

    G711Transcoder(Law law, std::uint32_t samplesPerSecond, std::unique_ptr<audio::AacEncoder> encoder);

    std::vector<MediaSample> encodePending();
    Time timeAt(std::int64_t position);
    Time lengthOf(std::int64_t samples) const;
    std::int64_t delay() const;

    const Law m_law;
    const std::uint32_t m_samplesPerSecond;
    const std::unique_ptr<audio::AacEncoder> m_encoder;
    const std::unique_ptr<SpeexPreprocessState_, DestroyDenoiser> m_denoiser;

    std::vector<std::int16_t> m_pending; ///< Not yet encoded; its first m_denoised samples are ready for that.
    std::size_t m_denoised = 0;
    std::int64_t m_pendingPosition = 0;
    std::deque<Mark> m_marks;
};

} // namespace mux
