// From a producer's time stamps to the times in a file.
#pragma once

#include "MediaSample.h"

#include <array>
#include <optional>

namespace mux {

/// Makes times that go on rising out of stamps that wrap at 32 bits, or start over after a seek or a reconnection. A
/// track whose stamps leap away from the other's is kept in step with it; a leap of both is left as a hole.
class StreamClock {
public:
    Time place(bool video, std::uint32_t stampMs);
    /// The stamp of the track's last sample, 0 before the first.
    std::uint32_t lastStamp(bool video) const { return m_tracks[video] ? m_tracks[video]->stampMs : 0; }

private:
    struct Track {
        std::uint32_t stampMs;
        Time time;
        /// How far this track leapt ahead of the stream, while the other track has yet to show whether it leapt too.
        Time leapTakenBack;
        Time timeOf(std::uint32_t otherStampMs) const;
    };

    std::array<std::optional<Track>, 2> m_tracks;
};

/// Takes out of a file the long holes in which there was neither picture nor sound. Both tracks lose the same time, so
/// they stay in step.
class GapRemover {
public:
    /// Moves the sample to its place. The samples of both tracks must come in the order of their times.
    void shift(MediaSample& sample);

private:
    void learnPace(const MediaSample& picture);
    Time limit() const;

    Time m_cut{};
    Time m_end{}; ///< Of all that came so far, before the cut.
    std::optional<Time> m_lastOrdinaryPicture;
    std::optional<Time> m_estimate;
};

} // namespace mux
