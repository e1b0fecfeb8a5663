/*
 * Makes and measures 16-bit mono samples, and runs a PulseAudio server for tests to play and
 * listen through. What speak() plays goes through a pacat client into the null sink "mouth", whose
 * monitor is remapped as "microphone". A second pacat records the monitor of "speaker" into a
 * scratch file, which heard() turns into samples. The constructor starts the server before the
 * recorder that depends on it, and the destructor stops them in reverse.
 */
#include "Sound.h"

#include "Environment.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace test {
namespace {

Command monoClient(const char* direction, const char* device) {
    return {"pacat", direction, "--raw", "--format=s16le", "--rate=48000", "--channels=1", "--latency-msec=20",
            "-d",    device};
}

} // namespace

Samples toSamples(std::string_view littleEndianPcm) {
    // An odd last byte is dropped: five bytes give two samples.
    Samples samples(littleEndianPcm.size() / 2);
    if (!samples.empty())
        std::memcpy(samples.data(), littleEndianPcm.data(), samples.size() * 2);
    return samples;
}

Samples makeTone(double hertz, int sampleRate, std::chrono::milliseconds length, double amplitude) {
    Samples samples(sampleRate * length.count() / 1000);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = std::int16_t(amplitude * std::sin(2 * std::numbers::pi * hertz * double(i) / sampleRate));
    return samples;
}

double rootMeanSquare(std::span<const std::int16_t> mono) {
    double squares = 0;
    for (const double sample : mono)
        squares += sample * sample;
    return mono.empty() ? 0 : std::sqrt(squares / double(mono.size()));
}

double pitchOf(std::span<const std::int16_t> mono, int sampleRate) {
    // Half the level keeps faint noise between tones from making edges: amplitude 8000 has a root
    // mean square near 5657, so the threshold is near 2828. The floor of 50 does the same in near
    // silence.
    const double threshold = std::max(rootMeanSquare(mono) / 2, 50.0);
    std::vector<double> edges;
    bool wasLow = false;
    for (std::size_t i = 1; i < mono.size(); ++i) {
        wasLow |= mono[i - 1] < -threshold;
        if (wasLow && mono[i] >= 0) {
            // The sample before is negative here, as an earlier crossing would have cleared
            // wasLow, so the divisor is positive. A step from -100 to 300 puts the edge at i -
            // 0.75.
            edges.push_back(double(i) - double(mono[i]) / (mono[i] - mono[i - 1]));
            wasLow = false;
        }
    }
    constexpr std::size_t kPeriods = 8;
    std::vector<double> spans;
    // Measuring over eight periods spreads the error of a single edge: 440 Hz at 48000 gives spans
    // near 872.7, and 48000 * 8 / 872.7 is 440. Fewer than nine edges give 0.
    for (std::size_t i = kPeriods; i < edges.size(); ++i)
        spans.push_back(edges[i] - edges[i - kPeriods]);
    std::ranges::sort(spans);
    return spans.empty() ? 0 : sampleRate * double(kPeriods) / spans[spans.size() / 2];
}

SoundServer::SoundServer() {
    const std::string socket = soundServerSocket();
    m_server.emplace(Command{"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
                             "--realtime=no", "--disable-shm=yes", "--log-target=stderr",
                             "--load=module-null-sink sink_name=speaker rate=48000 norewinds=1",
                             "--load=module-null-sink sink_name=mouth rate=48000 norewinds=1",
                             "--load=module-remap-source source_name=microphone master=mouth.monitor",
                             "--load=module-native-protocol-unix auth-anonymous=1 socket=\"" + socket + '"'});
    if (!waitUntil([] { return run({"pactl", "set-default-sink", "speaker"}).status == 0; }))
        throw std::runtime_error("pulseaudio did not start: " + m_server->errors());
    outputOf({"pactl", "set-default-source", "microphone"});

    m_recorder.emplace(monoClient("--record", "speaker.monitor"));
    // Waits for the first samples, so that sound played after construction is recorded.
    if (!waitUntil([&] { return !heard().empty(); }))
        throw std::runtime_error("cannot record the speaker: " + m_recorder->errors());
}

SoundServer::~SoundServer() {
    m_recorder.reset();
    m_server.reset();
    // The next server takes the same place; no client may take this one's leftover for a server.
    std::error_code ignored;
    std::filesystem::remove(soundServerSocket(), ignored);
}

Samples SoundServer::heard() const {
    return toSamples(m_recorder->output());
}

std::unique_ptr<Process> SoundServer::speak(const Samples& mono) const {
    const std::string pcm(reinterpret_cast<const char*>(mono.data()), mono.size() * 2);
    return std::make_unique<Process>(monoClient("--playback", "mouth"), std::vector<std::string>(), pcm);
}

} // namespace test
