// From pictures in the order of decoding, stamped with the times at which they are shown, to the two times of each
// picture in a file.
#pragma once

#include "MediaSample.h"

#include <deque>
#include <optional>

namespace mux {

/// A camera with B-frames sends a picture before those that are shown ahead of it. A file needs decode times that
/// rise in that order, and the times at which each picture is shown: the i-th picture is decoded at the i-th of the
/// times shown, so that no picture is decoded later than it is needed. Times that stand still or step back where no
/// reordering explains them still rise in the file, one frame interval a step. One thread at a time.
class PictureOrder {
public:
    struct Timed {
        MediaSample picture;
        Time decodeTime{};
        Time presentationTime{};
    };

    /// `reorderDepth` as the stream's sequence parameter set says; 0 shows every picture as it comes.
    PictureOrder(unsigned reorderDepth, Time frameInterval);

    /// `start` is when the picture is shown.
    void push(MediaSample picture);
    /// The next picture in the order of decoding, once both of its times are settled.
    std::optional<Timed> pop();
    /// Nothing more comes: every time is settled.
    void end();

private:
    struct Pending {
        MediaSample picture;
        std::optional<Time> shown;
        std::optional<Time> decoded;
    };

    void settle();
    void settle(Pending& picture);
    Time risingTime(Time stamp);

    const std::size_t m_depth;
    const Time m_frameInterval;
    bool m_ended = false;
    std::deque<Pending> m_pending;
    std::size_t m_unsettled = 0;
    std::optional<Time> m_lastStamp;
    Time m_lastTime{};
};

} // namespace mux
