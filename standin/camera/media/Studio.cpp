#include "Studio.h"

#include "base/Json.h"
#include "base/Text.h"

#include <algorithm>

#include <json/value.h>

namespace standin {

namespace {

constexpr size_t kShelfSize = 128;
constexpr int64_t kMaxFramesPerSecond = 120;

/// ffprobe's description of the file's first stream of a kind ("v" or "a"); null when it has none.
Json::Value probe(const std::filesystem::path& file, const std::string& kind) {
    const Json::Value report =
        zr::parseJsonObject(outputOf({"ffprobe", "-loglevel", "error", "-select_streams", kind + ":0", "-show_entries",
                                      "stream=codec_name,avg_frame_rate", "-of", "json", "-i", file}));
    return report["streams"][0];
}

Track::Rate frameRate(const std::string& fraction) {
    const auto parts = zr::split(fraction, '/');
    const Track::Rate rate{zr::parseNumber<int>(parts.front()).value_or(0),
                           zr::parseNumber<int>(parts.back()).value_or(0)};
    const bool isSane = rate.seconds > 0 && rate.frames > 0 && rate.frames <= kMaxFramesPerSecond * rate.seconds;
    return isSane ? rate : Scene::kLiveRate;
}

/// Of each access unit of `stream`, in the order of decoding: its place in the order of showing, as a decoder that
/// begins with the stream shows them, or Track::kNotShown. The stream that is sent is probed, not its file, whose
/// edit list may hide pictures that are sent all the same.
std::vector<int64_t> showingOrder(std::string_view stream, const std::string& format) {
    const std::string report = outputOf({"ffprobe", "-loglevel", "error", "-show_entries", "packet=pos:frame=pkt_pos",
                                         "-of", "csv", "-f", format, "-i", "pipe:0"},
                                        stream);
    std::vector<std::string_view> sent, shown;
    for (const std::string_view line : zr::split(report, '\n')) {
        const auto fields = zr::split(line, ',');
        if (fields.size() >= 2)
            (fields.front() == "packet" ? sent : shown).push_back(fields[1]);
    }
    std::vector<int64_t> order;
    for (const std::string_view position : sent) {
        const auto place = std::ranges::find(shown, position);
        order.push_back(place == shown.end() ? Track::kNotShown : place - shown.begin());
    }
    return order;
}

Track videoOfFile(const std::filesystem::path& file) {
    const Json::Value stream = probe(file, "v");
    const std::string codec = stream["codec_name"].asString();
    if (codec != "h264" && codec != "hevc")
        throw std::runtime_error(file.string() + " holds no H.264 or H.265 video");
    const std::string units = ffmpeg({"-i", file, "-map", "0:v:0", "-c:v", "copy", "-f", codec});
    return videoTrack(units, codec == "h264" ? Device::Video::H264 : Device::Video::H265,
                      frameRate(stream["avg_frame_rate"].asString()), showingOrder(units, codec));
}

/// The clip's sound in the camera's codec, as long as its video so that the two loop together.
std::string soundOfFile(const Scene& scene, const Track& video) {
    const int64_t lengthMs = video.timeOf(int64_t(video.frames.size()));
    Arguments arguments{"-i", scene.clip, "-map", "0:a:0", "-af", "apad", "-t", std::to_string(lengthMs) + "ms"};
    std::ranges::copy(scene.soundEncoding(), std::back_inserter(arguments));
    return ffmpeg(arguments);
}

/// A recipe that also changes when the scene's clip does.
Arguments withClip(Arguments recipe, const Scene& scene) {
    std::error_code ignored;
    recipe.push_back(scene.clip);
    recipe.push_back(std::to_string(last_write_time(scene.clip, ignored).time_since_epoch().count()));
    return recipe;
}

} // namespace

template <class Result>
std::shared_future<Result> Studio::Shelf<Result>::get(const Arguments& recipe, std::function<Result()> make) {
    const std::lock_guard lock(m_mutex);
    if (const auto item = std::ranges::find(m_items, recipe, &decltype(m_items)::value_type::first);
        item != m_items.end())
        return item->second;
    // Unfinished work stays, because dropping its last future would wait for it.
    while (m_items.size() >= kShelfSize && isReady(m_items.front().second))
        m_items.pop_front();
    return m_items.emplace_back(recipe, std::async(std::launch::async, std::move(make))).second;
}

Studio::TrackFuture Studio::loopedVideo(const Scene& scene) {
    if (!scene.clip.empty())
        return m_loops.get(withClip({}, scene), [scene] { return videoOfFile(scene.clip); });
    const Arguments recipe = scene.liveVideo();
    return m_loops.get(recipe, [=] { return videoTrack(cachedFfmpeg(recipe), scene.video, Scene::kLiveRate); });
}

Studio::TrackFuture Studio::recordedVideo(const Scene& scene, int64_t takeStartMs) {
    const Arguments recipe = scene.recordedVideo(takeStartMs);
    return m_takes.get(recipe, [=] { return videoTrack(ffmpeg(recipe), scene.video, Scene::kRecordedRate); });
}

Studio::TrackFuture Studio::sound(const Scene& scene) {
    if (scene.sound == Device::Sound::None)
        return {};
    const auto tone = [scene] { return soundTrack(cachedFfmpeg(scene.tone()), scene.sound); };
    if (scene.clip.empty())
        return m_loops.get(scene.tone(), tone);
    return m_loops.get(withClip(scene.tone(), scene), [scene, tone, video = loopedVideo(scene)] {
        return probe(scene.clip, "a").isNull() ? tone() : soundTrack(soundOfFile(scene, video.get()), scene.sound);
    });
}

std::shared_future<std::string> Studio::picture(const Scene& scene, int64_t timeMs) {
    const Arguments recipe = scene.picture(timeMs);
    const bool isLasting = scene.clip.empty() && timeMs <= 0;
    return m_pictures.get(withClip(recipe, scene), [=] { return isLasting ? cachedFfmpeg(recipe) : ffmpeg(recipe); });
}

} // namespace standin
