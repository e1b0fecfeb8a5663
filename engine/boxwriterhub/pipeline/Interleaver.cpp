/*
 * Merges two queues, each in its own order, by start time. While both tracks are expected, a
 * sample leaves only when the other queue has one to compare it with or the wait has grown too
 * long.
 */
#include "Interleaver.h"

#include <algorithm>

namespace mux {
namespace {

using namespace std::chrono_literals;

constexpr Time kMaxWait = 5s;
/// For a stream whose times stand still.
constexpr std::size_t kMaxWaitingSamples = 1000;
constexpr Time kMaxReadAhead = 2s;

} // namespace

void Interleaver::push(MediaSample sample) {
    (sample.video ? m_video : m_audio).push_back(std::move(sample));
}

bool Interleaver::hasWaitedEnough(const std::deque<MediaSample>& queue) {
    return queue.back().start - queue.front().start > kMaxWait || queue.size() > kMaxWaitingSamples;
}

std::optional<MediaSample> Interleaver::pop() {
    // On equal times the picture goes first. With both queues empty this picks the empty video
    // queue, and pop returns nothing.
    const bool videoFirst = m_audio.empty() || (!m_video.empty() && m_video.front().start <= m_audio.front().start);
    std::deque<MediaSample>& queue = videoFirst ? m_video : m_audio;
    const bool otherIsDry = (videoFirst ? m_audio : m_video).empty();
    if (queue.empty() || (m_waitsForBoth && otherIsDry && !hasWaitedEnough(queue)))
        return std::nullopt;
    MediaSample sample = std::move(queue.front());
    queue.pop_front();
    return sample;
}

std::deque<MediaSample> Interleaver::takeSoundAfter(Time time) {
    // Sound that reaches more than two seconds past the time is all left in place.
    if (m_audio.empty() || m_audio.back().end() > time + kMaxReadAhead)
        return {};
    // Sound that is still playing at the time goes along, not only what starts later.
    const auto first = std::ranges::find_if(m_audio, [time](const MediaSample& sound) { return sound.end() > time; });
    std::deque<MediaSample> taken(std::make_move_iterator(first), std::make_move_iterator(m_audio.end()));
    m_audio.erase(first, m_audio.end());
    return taken;
}

} // namespace mux
