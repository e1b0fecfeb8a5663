/*
 * Merges a scene's video and sound into one sequence by time. The factories only request tracks
 * from the studio; peek() gives nothing until they are ready, then carries out the pending seek
 * once and describes the earlier of the two next frames, and pop() steps past that same frame.
 * Recordings without a clip play take after take, while their sound runs on unbroken.
 */
#include "Footage.h"

#include <algorithm>

namespace standin {

Footage::Footage(Studio& studio, const Scene& scene, int64_t originMs, int64_t fromMs)
    : m_studio(&studio), m_scene(scene), m_videoOriginMs(originMs), m_soundOriginMs(originMs),
      m_seekToMs(std::max(originMs, fromMs)), m_sound(studio.sound(scene)) {}

Footage Footage::looped(Studio& studio, const Scene& scene, int64_t originMs, int64_t fromMs) {
    Footage footage(studio, scene, originMs, fromMs);
    footage.m_video = studio.loopedVideo(scene);
    return footage;
}

Footage Footage::recorded(Studio& studio, const Scene& scene, int64_t originMs, int64_t fromMs) {
    if (!scene.clip.empty())
        return looped(studio, scene, originMs, fromMs);
    Footage footage(studio, scene, originMs, fromMs);
    footage.m_isInTakes = true;
    // Rounds down to the start of a take: 1,234,567 becomes 1,230,000.
    footage.loadTake(*footage.m_seekToMs / Scene::kTakeMs * Scene::kTakeMs);
    return footage;
}

int64_t Footage::recordedOrigin(const Scene& scene, int64_t fromMs) {
    return scene.clip.empty() ? fromMs - fromMs % Scene::kRecordedKeyIntervalMs : fromMs;
}

void Footage::loadTake(int64_t startMs) {
    m_video = m_studio->recordedVideo(m_scene, startMs);
    m_studio->recordedVideo(m_scene, startMs + Scene::kTakeMs); // Renders while this one plays.
    m_videoOriginMs = startMs;
    m_videoIndex = 0;
}

void Footage::seek() {
    m_videoIndex = video().indexAt(*m_seekToMs - m_videoOriginMs);
    // Frame 0 must be a key frame, or this would run below it.
    while (!video().frame(m_videoIndex).isKey)
        --m_videoIndex;
    // The first sound that does not begin before the key frame.
    const int64_t sinceOriginMs = m_videoOriginMs + video().timeOf(m_videoIndex) - m_soundOriginMs;
    // With sound frames at 0, 20 and 40 ms and the key frame at 40, indexAt(39) is 1 and sound
    // starts at index 2.
    if (sound() && sinceOriginMs > 0)
        m_soundIndex = sound()->indexAt(sinceOriginMs - 1) + 1;
    m_seekToMs.reset();
}

bool Footage::soundIsNext() const {
    // On a tie the video goes first, so that the key frame precedes sound of the same time.
    return sound() && m_soundOriginMs + sound()->timeOf(m_soundIndex) < m_videoOriginMs + video().timeOf(m_videoIndex);
}

std::optional<Footage::Frame> Footage::peek() {
    if (!Studio::isReady(m_video) || (m_sound.valid() && !Studio::isReady(m_sound)))
        return std::nullopt;
    if (m_seekToMs)
        seek();
    const bool isSound = soundIsNext();
    const Track& track = isSound ? *sound() : video();
    const int64_t index = isSound ? m_soundIndex : m_videoIndex;
    const int64_t originMs = isSound ? m_soundOriginMs : m_videoOriginMs;
    return Frame{isSound,
                 track.frame(index).isKey,
                 originMs + track.timeOf(index),
                 originMs + (isSound ? track.timeOf(index) : track.shownTimeOf(index)),
                 track.timeOf(index + 1) - track.timeOf(index),
                 track.frame(index).data};
}

void Footage::pop() {
    // Nothing has moved since peek(), so this picks the frame that it gave. After a take's last
    // frame, peek() may have to wait again.
    if (soundIsNext())
        ++m_soundIndex;
    else if (++m_videoIndex == int64_t(video().frames.size()) && m_isInTakes)
        loadTake(m_videoOriginMs + Scene::kTakeMs);
}

} // namespace standin
