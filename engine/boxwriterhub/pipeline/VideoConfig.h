#pragma once

#include "MediaSample.h"
#include "engine/boxwriterhub/mp4/CMFPacker.h"

#include <optional>

namespace mux {

/// A stream's newest valid parameter sets, and what they say.
class VideoConfig {
public:
    static constexpr std::size_t kMaxSize = 2048;

    /// What an access unit begins with. A decoder can begin at an IDR picture, and at another random access point
    /// too when it drops the leading pictures that refer to pictures before that point: an H.265 CRA or BLA picture,
    /// an H.264 I picture at a recovery point. Only H.265 tells its skipped leading pictures by their type.
    enum class Picture { None, Idr, RandomAccess, SkippedLeading, Other };

    /// The codec of the first parameter set in a byte stream.
    static std::optional<mp4::VideoCodec> detectCodec(zr::ByteView stream);

    explicit VideoConfig(mp4::VideoCodec codec) : m_params{codec} {}

    /// Takes the sets in front of the first picture; kinds that are not among them stay as they were. False, with
    /// nothing changed, when they are too large or the sequence parameter set is none that a camera would send.
    bool update(zr::ByteView stream);

    /// Whether a decoder could begin with the stored sets.
    bool isComplete() const { return !m_sets[kSequence].empty() && !m_sets[kPicture].empty(); }
    bool hasSize() const { return m_params.width != 0; }
    const mp4::VideoParams& params() const { return m_params; }
    Time frameInterval() const { return m_frameInterval; }
    /// How many pictures may come before one that is shown ahead of them; 0 when the stream is shown as it comes.
    unsigned reorderDepth() const { return m_reorderDepth; }

    Picture pictureIn(zr::ByteView frame) const;
    /// The frame, behind the stored sets unless it brings its own.
    zr::Bytes selfContained(zr::ByteView frame) const;

private:
    enum Kind { kVideo, kSequence, kPicture, kKinds };
    /// As byte streams, in the order in which a decoder wants them.
    using Sets = std::array<zr::Bytes, kKinds>;

    bool isHevc() const { return m_params.codec == mp4::VideoCodec::H265; }
    zr::ByteView fromFirstSlice(zr::ByteView frame) const;
    std::optional<Kind> kindOf(std::uint8_t header) const;
    Sets setsIn(zr::ByteView frame) const;
    bool readSequenceSet(zr::ByteView stream);

    mp4::VideoParams m_params;
    Time m_frameInterval = kDefaultFrameInterval;
    unsigned m_reorderDepth = 0;
    Sets m_sets;
};

} // namespace mux
