#pragma once

#include "Process.h"

#include <cstdint>
#include <memory>
#include <span>

namespace test {

using Samples = std::vector<std::int16_t>;

Samples toSamples(std::string_view littleEndianPcm);
Samples makeTone(double hertz, int sampleRate, std::chrono::milliseconds length, double amplitude = 8000);
double rootMeanSquare(std::span<const std::int16_t> mono);
/// The pitch of a tone, from the median distance of its rising edges, so gaps and silence do not disturb it.
double pitchOf(std::span<const std::int16_t> mono, int sampleRate);

/// A private PulseAudio server, where this process and its children find it from the start (soundServerSocket()), one
/// at a time. Its default sink, "speaker", is a null sink; its default source, "microphone", hears what speak() plays.
class SoundServer {
public:
    static constexpr int kSampleRate = 48000;

    /// Records the speaker from the start.
    SoundServer();
    ~SoundServer();

    /// All that the speaker has played so far, mono.
    Samples heard() const;
    /// The size of heard(), without reading it.
    std::size_t heardCount() const { return m_recorder->outputSize() / sizeof(Samples::value_type); }
    /// Plays into the microphone until the samples end or the result is dropped.
    [[nodiscard]] std::unique_ptr<Process> speak(const Samples& mono) const;

private:
    std::optional<Process> m_server;
    std::optional<Process> m_recorder;
};

} // namespace test
