#pragma once

#include "CBox.h"

#include <memory>

namespace mp4 {

/// What a track knows of its codec: it turns frames into samples, learns the decoder's configuration from them, and
/// writes the sample entry.
class SampleDescription {
public:
    struct Converted {
        Result result = Result::Ok;
        zr::ByteView data; ///< Within the frame or within this object; valid until the next frame.
        bool sync = false;
    };

    virtual ~SampleDescription() = default;

    virtual Converted convert(zr::ByteView frame, bool sync) = 0;
    /// False while the stream has not yet told how to decode it.
    virtual bool isComplete() const { return true; }
    virtual void writeEntry(zr::ByteWriter& out, std::uint32_t bitrate) const = 0;

    /// 0 for sound.
    virtual std::uint32_t width() const { return 0; }
    virtual std::uint32_t height() const { return 0; }
};

/// Null for an unknown codec.
std::unique_ptr<SampleDescription> describeVideo(const VideoParams& params, const FileVariant& variant);
std::unique_ptr<SampleDescription> describeAudio(const AudioParams& params, const FileVariant& variant);

inline constexpr std::uint32_t kDefaultTimescale = 90000;

constexpr std::uint32_t audioTimescale(const AudioParams& params) {
    return params.sampleRate != 0 ? params.sampleRate : kDefaultTimescale;
}

} // namespace mp4
