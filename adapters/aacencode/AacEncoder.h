#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

namespace audio {

/// Encodes 16-bit PCM as AAC in ADTS frames, with libavcodec. One thread at a time.
///
/// The first call of encode() fills the delay line and yields nothing; from then on each call yields one frame. The
/// decoded sound lags the input by kFrameLength samples.
class AacEncoder {
public:
    /// Samples per channel in a frame.
    static constexpr size_t kFrameLength = 1024;

    /// Main only marks the stream so: the tools are those of LC in either.
    enum class Profile { Low, Main };

    struct Settings {
        uint32_t sampleRate = 8000; ///< one of MPEG-4's standard rates
        uint32_t channels = 1;      ///< 1 to 6
        uint32_t bitRate = 0;       ///< of all channels; 0 chooses one that suits the sample rate
        uint32_t bandwidthHz = 0;   ///< 0 lets the bit rate decide
        /// In percent of the encoder's usual quality. The bit rate then only scales how many bits a frame may take,
        /// and the frames use what the sound needs of them. 0 holds the stream to the bit rate.
        uint32_t quality = 0;
        Profile profile = Profile::Low;
    };

    /// Null for settings that AAC cannot carry.
    static std::unique_ptr<AacEncoder> open(const Settings& settings);
    virtual ~AacEncoder() = default;

    /// Takes one frame of interleaved samples; a shorter one is completed with silence. Answers one ADTS frame, valid
    /// until the next call; an empty one while the delay line fills; nothing on failure.
    virtual std::optional<std::span<const uint8_t>> encode(std::span<const int16_t> samples) = 0;

    /// Of all channels together.
    virtual size_t samplesPerFrame() const = 0;
    /// The most that encode() answers, the header included.
    virtual size_t maxFrameBytes() const = 0;
    /// The stream's AudioSpecificConfig.
    virtual std::span<const uint8_t> specificConfig() const = 0;
};

} // namespace audio
