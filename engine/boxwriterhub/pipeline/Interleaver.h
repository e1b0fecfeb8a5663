#pragma once

#include "MediaSample.h"

#include <deque>
#include <optional>

namespace mux {

/// Holds back the track that runs ahead, so that pictures and sound come out in the order of their times. When one of
/// them dries up, the other waits for it only so long.
class Interleaver {
public:
    explicit Interleaver(bool hasAudio) : m_waitsForBoth(hasAudio) {}

    void push(MediaSample sample);
    /// The next sample that is sure of its turn.
    std::optional<MediaSample> pop();

    /// From now on nothing is waited for.
    void end() { m_waitsForBoth = false; }
    /// Takes out the sound that ends after `time`, provided that it is no more than a producer reads ahead.
    std::deque<MediaSample> takeSoundAfter(Time time);

private:
    static bool hasWaitedEnough(const std::deque<MediaSample>& queue);

    bool m_waitsForBoth;
    std::deque<MediaSample> m_video;
    std::deque<MediaSample> m_audio;
};

} // namespace mux
