#pragma once

#include "VideoConfig.h"
#include "engine/common/bitstream/PictureOrderCount.h"

namespace mux {

/// The leading pictures of a random access point that is no IDR picture: those that follow it in the order of decoding
/// but are shown before it. They may refer to pictures before the point, so where a file begins at one they are left
/// out too, as a decoder that begins there drops them. H.265 names them
/// by their type (RASL, 7.4.2.2); in H.264 only their picture order counts, below the point's, tell them. One thread at
/// a time.
class LeadingPictures {
public:
    /// From the random access point `entry` on, which brings its parameter sets with it.
    void beginAt(mp4::VideoCodec codec, zr::ByteView entry);
    /// None to leave out, as after an IDR picture, or a random access point in the midst of a file.
    void end() { m_active = false; }
    /// Whether the picture, the next in the order of decoding, is to be left out; `kind` as VideoConfig tells it.
    /// One whose count cannot be read is kept.
    bool leavesOut(zr::ByteView picture, VideoConfig::Picture kind);

private:
    bool m_active = false;
    bool m_hevc = false;
    std::optional<bitstream::PictureOrderCounter> m_counter; ///< H.264 only, like the next
    std::optional<std::int64_t> m_entryCount;
};

} // namespace mux
