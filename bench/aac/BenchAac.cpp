// Our AAC decoder against libavcodec's, on the same streams, in CPU time. Ours also yields 16-bit interleaved samples,
// which libavcodec leaves to its caller.
#include "adapters/present/Libav.h"
#include "base/Bytes.h"
#include "base/Files.h"
#include "engine/plugins/SoundUnpack/aac/AacDec.h"
#include "engine/plugins/SoundUnpack/aac/config/Adts.h"
#include "tests/support/Environment.h"
#include "tests/support/Media.h"

#include <cstdio>
#include <ctime>

namespace {

constexpr int kSeconds = 20;
constexpr int kRounds = 25;
constexpr double kAllowedRatio = 3;

struct Stream {
    const char* key;
    const char* name;
    const char* rate;
    const char* channels;
    const char* bitRate;
};

constexpr Stream kStreams[]{
    {"aac_cpu_vs_libavcodec", "48 kHz stereo", "48000", "2", "128k"},
    {"aac_camera_cpu_vs_libavcodec", "16 kHz mono", "16000", "1", "32k"},
};

using Frames = std::vector<zr::ByteView>;

/// Tones, hiss and claps, so that long and short windows and all tools occur.
std::string makeStream(const Stream& stream) {
    const std::string claps = "(random(0)-0.5)*(0.1+lt(mod(t\\,0.7)\\,0.01))";
    const std::string source = "aevalsrc=0.3*sin(2070*t)+" + claps + "|0.2*sin(4840*t)+" + claps;
    return zr::readFile(test::ffmpegMake({"-f", "lavfi", "-i", source, "-t", std::to_string(kSeconds), "-c:a", "aac",
                                          "-aac_coder", "fast", "-ar", stream.rate, "-ac", stream.channels, "-b:a",
                                          stream.bitRate},
                                         ".aac"))
        .value();
}

Frames framesOf(zr::ByteView adts) {
    Frames frames;
    for (; !adts.empty(); adts = adts.subspan(frames.back().size()))
        frames.push_back(adts.first(aac::AacFindAdtsHeader(adts, std::nullopt).header.value().frameBytes));
    return frames;
}

/// The CPU time that `decode` takes for all frames. It answers whether a frame yielded sound.
template <class Decode>
double cpuTimeOf(const Frames& frames, Decode decode) {
    const std::clock_t start = std::clock();
    if (!std::ranges::all_of(frames, decode))
        throw std::runtime_error("a frame did not decode");
    return static_cast<double>(std::clock() - start);
}

double timeOurs(const Frames& frames) {
    aac::AacStreamInfo info;
    aac::AacProbeStream(frames.front(), info);
    const aac::AacDecHandle decoder = aac::AacDecOpen(info, {});
    zr::Bytes pcm(2 * sizeof(aac::Samples));
    return cpuTimeOf(frames, [&](zr::ByteView frame) { return aac::AacDecDecode(*decoder, frame, pcm).written > 0; });
}

double timeLibavcodec(const Frames& frames) {
    const AVCodec* codec = avcodec_find_decoder_by_name("aac");
    const libav::Ptr<AVCodecContext> context(avcodec_alloc_context3(codec));
    const libav::Ptr<AVPacket> packet(av_packet_alloc());
    const libav::Ptr<AVFrame> sound(av_frame_alloc());
    avcodec_open2(context.get(), codec, nullptr);
    return cpuTimeOf(frames, [&](zr::ByteView frame) {
        packet->data = const_cast<uint8_t*>(frame.data()); // only copied from
        packet->size = static_cast<int>(frame.size());
        return avcodec_send_packet(context.get(), packet.get()) == 0 &&
               avcodec_receive_frame(context.get(), sound.get()) == 0;
    });
}

} // namespace

int main() {
    test::isolateEnvironment();
    for (const Stream& stream : kStreams) {
        const std::string adts = makeStream(stream);
        const Frames frames = framesOf(zr::asBytes(adts));
        // The two take turns, so that whatever else the machine does slows both alike.
        std::vector<double> ratios;
        for (int round = 0; round < kRounds; ++round)
            ratios.push_back(timeOurs(frames) / timeLibavcodec(frames));
        std::ranges::sort(ratios);
        std::printf(R"({"key":"%s","measure":"AAC decoding, %s, CPU against libavcodec","value":%.2f,"at_most":%g})"
                    "\n",
                    stream.key, stream.name, ratios[kRounds / 2], kAllowedRatio);
    }
}
