/*
 * Writes the ffmpeg arguments for a scene's pictures and sound, without running anything. Each
 * list joins a source, usually a generated filter graph, to the encoder's options. stage()
 * composes the room and the walking figure, onto which liveGraph() puts the frame number and
 * recordedGraph() the clock. The lists also serve as cache keys, so whatever changes the result
 * has to show in them, and nothing random may.
 */
#include "Scene.h"

#include <array>

#include <fmt/format.h>

namespace standin {

namespace {

struct Size {
    int width;
    int height;
};

constexpr Size kHd{1280, 720};
constexpr Size kSd{640, 360};
// The loop's 100 frames thus hold two key frames, at 0 and 50, and the loop restarts on one.
constexpr int kLiveKeyInterval = 50;
constexpr int kFrameNumberBits = 8;
/// Whole cycles of every tone, and whole frames of both sound codecs, so that the loop has no seam.
constexpr int kToneSeconds = 8;

constexpr std::array kWalls = {"0xC9B79C", "0xA7C4BC", "0xD8A48F", "0x9FB4CE", "0xC5C392", "0xB9A6C4", "0xD9C5B2"};
constexpr std::array kFloors = {"0x5B4636", "0x4A4E57", "0x6B5B4B", "0x3F5247", "0x70574F"};
constexpr std::array kAccents = {"0xD1495B", "0xEDAE49", "0x00798C", "0x30638E", "0x66A182", "0x8D5A97"};

Arguments operator+(Arguments first, const Arguments& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

template <class Colours>
const char* pick(const Colours& colours, int number) {
    // The number wraps around the palette: 9 picks entry 2 of seven. The cast keeps the index in
    // range for a negative number too.
    return colours[size_t(number) % colours.size()];
}

/// Text as a filter's option: ffmpeg unescapes it once for the graph and once for the option.
std::string escaped(std::string_view text) {
    std::string result;
    for (const char c : text) {
        // Three backslashes go before each special character: the graph's pass turns them and the
        // colon of "a:b" into "\:", and the option's pass leaves ":".
        if (std::string_view("\\':,;[]= ").find(c) != std::string_view::npos)
            result += R"(\\\)";
        result += c;
    }
    return result;
}

/// Position and size are in hundredths of the picture.
std::string box(double x, double y, double width, double height, std::string_view colour) {
    // The leading comma chains the box to the filter before it, so a box cannot open a graph.
    return fmt::format(",drawbox=iw*{}/100:ih*{}/100:iw*{}/100:ih*{}/100:{}:fill", x, y, width, height, colour);
}

std::string caption(std::string_view text, std::string_view options, std::string_view position, Size size) {
    return fmt::format(",drawtext=text={}:{}:{}:fontsize={}:fontcolor=white:box=1:boxcolor=black@0.55:boxborderw={}",
                       escaped(text), options, position, size.height / 15, size.height / 72);
}

std::string room(const Scene& scene) {
    const int n = scene.number;
    std::string filters = box(0, 62, 100, 38, pick(kFloors, n)) + box(0, 60, 100, 2, "0xF2EDE4");
    const int windowX = n % 2 ? 8 : 62;
    filters += box(windowX, 18, 30, 32, "0xF2EDE4") + box(windowX + 1, 20, 13.5, 28, "0xBFE0F5") +
               box(windowX + 15.5, 20, 13.5, 28, "0xBFE0F5");
    // Window and shelves take opposite sides. For number 3 the window spans 8 to 38 and the
    // shelves 51 to 89; for 4 they span 62 to 92 and 12 to 50.
    const int shelfX = (n % 2 ? 48 : 8) + n % 5;
    for (int shelf = 0; shelf < 3; ++shelf) {
        filters += box(shelfX, 27 + 12 * shelf, 38, 1.5, "0x4B3621");
        for (int item = 0; item < 6; ++item) {
            // This one value varies both height and colour. Items are 4 to 7 high, which fits
            // between boards that lie 12 apart.
            const int kind = n * 7 + shelf * 5 + item * (n % 4 + 1);
            const int height = 4 + kind % 4;
            filters += box(shelfX + 1 + 6.2 * item, 27 + 12 * shelf - height, 4, height, pick(kAccents, kind));
        }
    }
    return filters + box(12 + n * 13 % 50, 56, 26, 20, "0x8A6240") + box(11 + n * 13 % 50, 54, 28, 3, "0x3A2A1C");
}

/// The room and the figure are drawn once and repeated; only their overlay costs time per frame.
std::string stage(const Scene& scene, Size size, Track::Rate rate, double walkSeconds) {
    const auto canvas = [&](std::string_view colour, int width, int height) {
        return fmt::format("color={}:{}x{}:r={},trim=end_frame=1", colour, width, height, rate.frames);
    };
    // Repeats the single frame without end and gives each copy a time of its own; the encoder's
    // -frames:v is what ends the output.
    const std::string repeat = fmt::format(",loop=-1:1,setpts=N/{}/TB", rate.frames);
    const auto paint = [](double x, double y, double width, double height, std::string_view colour) {
        // Without replace=1 the box would be blended in but leave the canvas's alpha at 0, and the
        // figure would stay invisible.
        return box(x, y, width, height, colour) + ":replace=1";
    };
    const std::string figure = canvas("black@0", size.width / 16, size.height * 2 / 5) + ",format=yuva420p" +
                               paint(25, 0, 50, 16, "0xE0B08A") + paint(0, 18, 100, 42, pick(kAccents, scene.number)) +
                               paint(12, 60, 32, 40, "0x23272F") + paint(56, 60, 32, 40, "0x23272F");
    // Filters paint in order, so the caption lies over the room and the figure over both.
    // expansion=none keeps a % in the camera's name literal. The figure's left edge swings between
    // 0.26 and 0.66 of the width, once per walkSeconds; as that is the length of the loop or take,
    // it ends where the next one begins.
    return canvas(pick(kWalls, scene.number), size.width, size.height) + room(scene) +
           caption(scene.name, "expansion=none:font=WenQuanYi Micro Hei", "x=w*0.03:y=h*0.05", size) + repeat +
           "[room];" + figure + repeat + "[figure];" +
           fmt::format("[room][figure]overlay=W*(0.46+0.2*sin(2*PI*t/{}+{})):H*0.48", walkSeconds, scene.number);
}

std::string stamp(std::string_view text, Size size) {
    return caption(text, "font=DejaVu Sans Mono", "x=w*0.97-tw:y=h*0.89", size);
}

std::string liveGraph(const Scene& scene, Size size) {
    constexpr double kBitWidth = 25.0 / kFrameNumberBits;
    std::string graph = stage(scene, size, Scene::kLiveRate, double(Scene::kLiveFrames) / Scene::kLiveRate.frames) +
                        stamp("frame %{eif:n:d:3}", size) + box(0, 96, 25, 4, "black");
    // Each white box covers its part of the black strip only in frames whose number has that bit:
    // frame 5 lights boxes 0 and 2. The quotes keep the comma from ending the filter.
    for (int bit = 0; bit < kFrameNumberBits; ++bit)
        graph += box(bit * kBitWidth, 96, kBitWidth, 4, "white") + fmt::format(":enable='bitand(n,{})'", 1 << bit);
    return graph;
}

// The clock is the start in whole seconds plus the frame's own time, in the machine's time zone.
// Takes start on whole seconds, so the division loses nothing for them; the hundredths come from
// the frame's time alone.
std::string recordedGraph(const Scene& scene, int64_t startMs) {
    return stage(scene, kSd, Scene::kRecordedRate, Scene::kTakeMs / 1000.0) +
           stamp(fmt::format("%{{pts:localtime:{}}}.%{{eif:mod(t,1)*100:d:2}}", startMs / 1000), kSd);
}

/// One thread and no reordering: the same arguments give the same bytes, and a frame is shown as it arrives.
Arguments encoding(Device::Video codec, int64_t frames, int64_t keyInterval) {
    // Equal bounds and no scene cuts put key frames at exact multiples of the interval.
    const std::string options = fmt::format("keyint={0}:min-keyint={0}:scenecut=0:bframes=0:crf=24", keyInterval);
    const Arguments common{"-frames:v", std::to_string(frames), "-pix_fmt", "yuv420p", "-threads", "1", "-preset",
                           "ultrafast"};
    if (codec == Device::Video::H264)
        return common + Arguments{"-c:v", "libx264", "-x264-params", options, "-f", "h264"};
    const std::string x265 = ":open-gop=0:repeat-headers=1:info=0:pools=1:frame-threads=1:log-level=error";
    return common + Arguments{"-c:v", "libx265", "-x265-params", options + x265, "-f", "hevc"};
}

Arguments source(std::string graph) {
    return {"-f", "lavfi", "-i", std::move(graph)};
}

} // namespace

Scene Scene::of(const Device& device, const std::filesystem::path& clip) {
    return {device.name, device.number, device.video, device.sound, device.isHd(), clip};
}

int Scene::toneHz() const {
    // Gives 400 to 1000 Hz in steps of 40, so number 3 sounds at 520 and 16 is back at 400. Whole
    // hertz give whole cycles in a tone of whole seconds.
    return 400 + 40 * (number % 16);
}

Arguments Scene::liveVideo() const {
    return source(liveGraph(*this, hd ? kHd : kSd)) + encoding(video, kLiveFrames, kLiveKeyInterval);
}

Arguments Scene::recordedVideo(int64_t takeStartMs) const {
    // That is 150 frames with a key frame at every 15th; multiplying before dividing keeps the
    // integers exact.
    return source(recordedGraph(*this, takeStartMs)) +
           encoding(video, kRecordedRate.frames * kTakeMs / 1000, kRecordedRate.frames * kRecordedKeyIntervalMs / 1000);
}

Arguments Scene::tone() const {
    return source(fmt::format("sine={}:d={}", toneHz(), kToneSeconds)) + soundEncoding();
}

Arguments Scene::picture(int64_t timeMs) const {
    // A clip takes precedence over the time, and its first frame is used. The height of -2 keeps
    // the clip's proportions and rounds to an even number.
    const Arguments input = clip.empty() ? source(timeMs > 0 ? recordedGraph(*this, timeMs) : liveGraph(*this, kSd))
                                         : Arguments{"-i", clip, "-vf", fmt::format("scale={}:-2", kSd.width)};
    return input + Arguments{"-frames:v", "1", "-pix_fmt", "yuvj420p", "-q:v", "4", "-f", "mjpeg"};
}

Arguments Scene::soundEncoding() const {
    if (sound == Device::Sound::Aac)
        return {"-ac", "1", "-ar", std::to_string(kAacSampleRate), "-c:a", "aac", "-b:a", "32k", "-f", "adts"};
    // Whatever is neither AAC nor A-law ends up as mu-law, even None, so callers sort out silent
    // scenes first, as Studio::sound() does.
    return {"-ac", "1", "-ar", std::to_string(kG711SampleRate), "-f", sound == Device::Sound::ALaw ? "alaw" : "mulaw"};
}

} // namespace standin
