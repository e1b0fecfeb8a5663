#pragma once

#include "SampleDescription.h"
#include "SampleTables.h"

#include <optional>

namespace mp4 {

/// One track: the list of its samples while the file grows, and its box at the end. Times are in units of 100 ns.
class CTrackBox {
public:
    /// What the track's header takes from the movie's.
    struct Movie {
        std::uint32_t timescale = 0;
        std::uint64_t duration = 0;
        std::uint32_t creationTime = 0;
        bool wideOffsets = false;
    };

    struct Timing {
        double decodeTime = 0;
        double compositionOffset = 0;
        std::optional<double> duration; ///< Counts for the last sample only; the others last until the next.
    };

    /// `audio` is empty for the video track.
    CTrackBox(std::unique_ptr<SampleDescription> description, std::uint32_t timescale, const FileVariant& variant,
              std::optional<AudioParams> audio = {});

    SampleDescription& description() { return *m_description; }
    const SampleDescription& description() const { return *m_description; }
    void setLastSampleOpen(bool open) { m_lastSampleOpen = open; }
    bool lastSampleOpen() const { return m_lastSampleOpen; }
    std::uint32_t timescale() const { return m_timescale; }
    /// Empty for the video track.
    const std::optional<AudioParams>& audioParams() const { return m_audio; }

    /// For a sample that is in the file already.
    void addSample(std::uint64_t position, std::uint32_t size, bool sync, const Timing& timing);
    /// Forgets the samples that end beyond this position.
    void truncate(std::uint64_t fileSize);

    bool empty() const { return m_samples.empty(); }
    /// Where the last sample ends on the movie's timeline.
    double endSeconds() const { return delaySeconds() + mediaSeconds(); }
    double samplesPerSecond() const;

    void write(zr::ByteWriter& out, const Movie& movie) const;

private:
    std::int64_t toTicks(double time) const;
    std::uint32_t guessLastDuration() const;
    std::uint64_t mediaDuration() const;
    double mediaSeconds() const { return static_cast<double>(mediaDuration()) / m_timescale; }
    double delaySeconds() const;
    std::uint32_t bitrate() const;

    void writeHeaderAndEdits(zr::ByteWriter& out, const Movie& movie) const;
    void writeMedia(zr::ByteWriter& out, const Movie& movie) const;
    void writeSampleTable(zr::ByteWriter& out, bool wideOffsets) const;

    std::unique_ptr<SampleDescription> m_description;
    std::uint32_t m_timescale;
    FileVariant m_variant;
    std::optional<AudioParams> m_audio;
    bool m_lastSampleOpen = false;

    std::vector<Sample> m_samples;
    double m_firstDecodeTime = 0;
    std::int64_t m_lastDecodeTicks = 0; ///< From the first sample.
};

} // namespace mp4
