// From a producer's time stamps to the times in a file.
#pragma once

#include "MediaSample.h"
#include "engine/include/Mp4MuxFrame.h"

#include <array>
#include <deque>
#include <optional>

namespace mux {

/// Makes times that go on rising out of stamps that wrap at 32 bits, or start over after a seek or a reconnection. A
/// track whose stamps leap away from the other's is kept in step with it; a leap of both is left as a hole. Only the
/// other track can tell which of the two a leap is, so the frames of a track that leaps wait for the other's next
/// frame, or, when the other has fallen silent, for as long as two tracks of one stream can be apart. One thread at a
/// time.
class StreamClock {
public:
    /// Hears the frames with their times, in the order in which they came.
    using Take = std::function<void(const Mp4MuxFrame& frame, Time time)>;

    void place(const Mp4MuxFrame& frame, const Take& take);
    /// Hands on the frames that wait, as when the other track has fallen silent.
    void release(const Take& take) { settle(true, take); }
    /// The stamp of the track's last frame, 0 before the first.
    std::uint32_t lastStamp(bool video) const { return m_tracks[video] ? m_tracks[video]->stampMs : 0; }

private:
    struct Track {
        std::uint32_t stampMs;
        Time time;
        Time timeOf(std::uint32_t otherStampMs) const;
    };
    /// A track whose stamps leapt away from the other's, with its frames since, timed by its stamps.
    struct Leap {
        bool video;
        Time takenBack; ///< How far the track goes on behind its stamps if the other track did not leap.
        Time from;      ///< Of its first frame.
        struct Held {
            Mp4MuxFrame frame;
            zr::Bytes data;
            Time time;
        };
        std::deque<Held> frames;
    };

    /// None when the frame leaps, and waits.
    std::optional<Time> timeOf(const Mp4MuxFrame& frame);
    void hold(const Mp4MuxFrame& frame, Time time);
    void settle(bool stampsHold, const Take& take);

    std::array<std::optional<Track>, 2> m_tracks;
    std::optional<Leap> m_leap;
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
