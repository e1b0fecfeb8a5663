// The order in which the pictures of an H.264 or H.265 stream are shown, from their slices.
#pragma once

#include "ParameterSets.h"

#include <array>
#include <optional>

namespace bitstream {

/// Counts the pictures of one stream in the order of showing: their picture order counts (H.264 8.2.1, H.265 8.3.1).
/// Takes every picture in the order of decoding, with the parameter sets that the stream brought before it, since
/// each count follows from those before. Safe on any input. Not thread-safe.
class PictureOrderCounter {
public:
    struct Count {
        int64_t value = 0;
        /// From this picture on, counts start over: every picture before it is shown before it.
        bool beginsSequence = false;
        /// The counts that follow are derived from this picture's: an H.264 reference picture, an H.265 picture of
        /// the lowest temporal layer that is neither leading nor a sub-layer non-reference picture.
        bool reference = false;
    };

    explicit PictureOrderCounter(bool hevc) : m_hevc(hevc) {}

    /// Takes the parameter sets in `stream`, which holds no picture, such as a configuration record.
    void takeSets(Bytes stream);
    /// The count of the access unit's picture, after taking the sets in front of its first slice. Nothing when that
    /// slice cannot be read, or when its sets are missing or count in a way that this does not follow (H.264's
    /// pic_order_cnt_type 1).
    std::optional<Count> next(Bytes accessUnit);

private:
    /// The counter's memory of the previous picture that the next count is derived from.
    struct Previous {
        int64_t msb = 0;
        uint32_t lsb = 0;
        uint32_t frameNum = 0;
        int64_t frameNumOffset = 0;
    };

    void takeSet(Bytes nal);
    std::optional<Count> countH264(Bytes slice);
    std::optional<Count> countH265(Bytes slice);
    int64_t mostSignificant(uint32_t lsb, uint32_t log2MaxLsb) const;

    const bool m_hevc;
    std::array<std::optional<H264Sps>, 32> m_h264Sps;
    std::array<std::optional<H264Pps>, 256> m_h264Pps;
    std::array<std::optional<H265Sps>, 16> m_h265Sps;
    std::array<std::optional<H265Pps>, 64> m_h265Pps;
    Previous m_previous;
    bool m_first = true; ///< No picture has been counted yet.
};

} // namespace bitstream
