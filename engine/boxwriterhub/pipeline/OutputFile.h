#pragma once

#include "Interleaver.h"
#include "PictureOrder.h"
#include "Timeline.h"
#include "engine/boxwriterhub/mp4/AudioHeaders.h"
#include "engine/boxwriterhub/mp4/CMP4MFPacker.h"

#include <functional>

namespace mux {

/// One MP4 file of pictures and, perhaps, AAC sound. It begins at its first sample, which must be a key frame with its
/// parameter sets. One thread at a time.
class OutputFile {
public:
    struct Setup {
        std::filesystem::path path;
        mp4::VideoParams video;
        Time frameInterval = kDefaultFrameInterval;
        unsigned reorderDepth = 0; ///< Of the pictures, as VideoConfig tells it.
        std::optional<mp4::AudioFormat> audio;
        bool removesGaps = false;
        /// Hears the file's length after every picture.
        std::function<void(Time length)> onLength;
    };

    explicit OutputFile(Setup setup);

    /// Sound from before the first picture is dropped. Once the file has failed, so is everything.
    void add(MediaSample sample);
    bool hasFailed() const { return m_failed; }
    bool showsSize(const mp4::VideoParams& video) const {
        return video.width == m_setup.video.width && video.height == m_setup.video.height;
    }
    const std::filesystem::path& path() const { return m_setup.path; }

    /// Takes back the sound that has come ahead of the pictures; it belongs to the next file, if to any.
    std::deque<MediaSample> takeSoundAhead();
    /// True when the file is complete. One that is not stays as far as it plays, or is deleted.
    bool close();

private:
    bool open();
    void writeDue();
    void writePictures();
    void writeVideo(const PictureOrder::Timed& picture);
    void writeAudio(const MediaSample& sound);
    bool accepted(mp4::Result result);

    const Setup m_setup;
    mp4::CMP4MFPacker m_packer;
    bool m_created = false;
    bool m_failed = false;

    Interleaver m_interleaver;
    GapRemover m_gaps;
    PictureOrder m_pictures;
    std::optional<Time> m_origin;
    Time m_picturesEnd{}; ///< On the producer's clock, like the origin; the times below are the file's.

    Time m_shownEnd{};
    std::optional<Time> m_soundEnd;
};

} // namespace mux
