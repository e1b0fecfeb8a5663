// From pictures in the order of decoding, stamped with the times at which they are shown, to the two times of each
// picture in a file.
#pragma once

#include "MediaSample.h"
#include "engine/boxwriterhub/mp4/CMFPacker.h"
#include "engine/common/bitstream/PictureOrderCount.h"

#include <deque>
#include <optional>
#include <vector>

namespace mux {

/// A camera with B-frames sends a picture before those that are shown ahead of it. The stream itself tells the order
/// of showing, by the picture order counts of its slices; the stamps only tell when: the k-th picture shown is shown
/// at the k-th of their times, whether the camera stamped its pictures in the order of showing or of decoding. A file
/// needs decode times that rise in the order of decoding: the i-th picture is decoded at the i-th of the times shown,
/// so that no picture is decoded later than it is needed. Times that stand still or step back still rise in the file,
/// one frame interval a step. A picture is written once no picture still to come can be shown before it, which in a
/// stream without B-frames is at once. The highest count shown holds for one run of counts, which begins with a
/// sequence or where counts start over unannounced; the step between counts, once learned, holds on. One thread at a
/// time.
class PictureOrder {
public:
    struct Timed {
        MediaSample picture;
        Time decodeTime{};
        Time presentationTime{};
    };

    /// `reorderDepth` as the stream's sequence parameter set says; 0 shows every picture as it comes.
    PictureOrder(mp4::VideoCodec codec, unsigned reorderDepth, Time frameInterval);

    /// The picture, with the parameter sets in front of it that its stream has not yet brought. `start` is its stamp.
    void push(MediaSample picture);
    /// The next picture in the order of decoding, once both of its times are settled.
    std::optional<Timed> pop();
    /// Nothing more comes: every time is settled.
    void end();

private:
    struct Pending {
        MediaSample picture;
        std::optional<std::int64_t> count; ///< Its picture order count, when it could be read.
        std::optional<Time> shown;
        std::optional<Time> decoded;
    };

    using Count = bitstream::PictureOrderCounter::Count;

    bool startsOver(const Count& count) const;
    void beginRun(const std::optional<Count>& first);
    void settle(bool all);
    bool isNextShown(const Pending& picture) const;
    void settle(Pending& picture);
    void learnStep(std::int64_t count);
    Time risingTime(Time stamp);

    const std::size_t m_depth;
    const Time m_frameInterval;
    const std::int64_t m_usualCountStep;
    bitstream::PictureOrderCounter m_counter;
    std::deque<Pending> m_pending;
    std::size_t m_unsettled = 0;
    /// Of the pictures not yet shown: the times at which they are, in any order.
    std::vector<Time> m_stamps;
    std::optional<std::int64_t> m_lastShownCount; ///< Of the current run.
    std::int64_t m_countStep;                     ///< Between two pictures shown one after the other.
    std::optional<std::int64_t> m_widerStep;      ///< Seen once, wider than `m_countStep`.
    std::optional<Time> m_lastStamp;
    Time m_lastTime{};
};

} // namespace mux
