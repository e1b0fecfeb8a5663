// What the movie box of a growing file needs, kept beside the file as it grows. A writer that dies before it can
// write the movie box leaves the journal behind, and the next one rebuilds the box from it.
#pragma once

#include "CTrackBox.h"
#include "base/UniqueFd.h"

#include <filesystem>

namespace mp4 {

enum class TrackKind : std::uint8_t { Video = 1, Audio = 2 };

/// One sample as its record in the journal keeps it.
struct JournalSample {
    std::uint64_t position = 0;
    std::uint32_t size = 0;
    bool sync = false;
    CTrackBox::Timing timing;
};

/// One track of a journal. Declared apart from JournalContent, which holds it in an optional: a nested struct's
/// default member initialisers are not yet known inside its enclosing class, so it would not count as constructible.
struct JournalTrack {
    std::uint32_t timescale = 0;
    bool lastSampleOpen = false;
    std::optional<AudioParams> audio;
    zr::Bytes entry; ///< The sample entry as the track's description last wrote it.
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<JournalSample> samples;
};

/// Everything a journal held that was whole.
struct JournalContent {
    std::uint64_t mediaDataPosition = 0;
    std::optional<JournalTrack> video;
    std::optional<JournalTrack> audio;
};

/// Appends one record per call, each with a single write, so that a process killed at any moment leaves at most the
/// last record torn. Nothing is synced: the records are meant to outlive the process, not the machine. One thread.
class RecoveryJournal {
public:
    /// Where the journal of a media file lies.
    static std::filesystem::path pathFor(const std::filesystem::path& file);
    /// Empty when the journal is missing or is not one.
    static std::optional<JournalContent> read(const std::filesystem::path& journal);

    /// A journal that cannot be created is not kept; the file is written all the same.
    void open(const std::filesystem::path& file, std::uint64_t mediaDataPosition);
    void track(TrackKind kind, std::uint32_t timescale, bool lastSampleOpen, const std::optional<AudioParams>& audio);
    /// Written when the entry differs from the one written before.
    void entry(TrackKind kind, const SampleDescription& description);
    void sample(TrackKind kind, std::uint64_t position, std::uint32_t size, bool sync, const CTrackBox::Timing& timing);
    /// The file is complete, or gone.
    void remove();

private:
    void append(std::uint8_t type, const zr::Bytes& payload);

    std::filesystem::path m_path;
    zr::UniqueFd m_file;
    zr::Bytes m_entries[2];
};

} // namespace mp4
