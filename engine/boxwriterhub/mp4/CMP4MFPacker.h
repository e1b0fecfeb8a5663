#pragma once

#include "CTrackBox.h"
#include "RecoveryJournal.h"
#include "VendorBoxes.h"
#include "base/UniqueFd.h"

#include <string>

namespace mp4 {

/// Writes one MP4 file with at most one video and one audio track. Samples go straight to the file; their tables are
/// kept in memory until Close.
///
/// Open, add the tracks, BuildMovieHeader, write samples, Close. One thread at a time.
class CMP4MFPacker final : public CMFPacker {
public:
    /// The vendors' user data that a movie may carry.
    struct UserData {
        bool torsa = false;
        std::optional<CameraInfo> camera;
        PictureFormat picture;
    };

    /// `title` is for the portable-player variant.
    explicit CMP4MFPacker(const FileVariant& variant = {}, std::u16string title = {});

    /// Before Open: keeps a journal beside the file (RecoveryJournal::pathFor) until Close, from which
    /// CompleteInterrupted() can finish the file should the writer die before it. For the plain variant only.
    void KeepJournal() { m_keepsJournal = m_variant.flags == 0 && !m_variant.pspMode && m_variant.trackVariant == 0; }
    /// Gives a file whose writer died the movie box of every sample that its journal lists and that is wholly in the
    /// file, then deletes the journal. A file without any such sample is deleted with it (EmptySample); one without a
    /// readable journal is left as it is.
    static Result CompleteInterrupted(const std::filesystem::path& file);

    Result Open(const std::filesystem::path& path) override;
    /// A track without samples is left out. When the disk has no room for the tables, the last samples make way for
    /// them: the result is a failure all the same, but isPlayable() says that the rest was saved.
    Result Close() override;
    bool isPlayable() const { return m_playable; }

    void SetExtraInfo(const std::array<std::int32_t, 4>& info) override { m_extraInfo = info; }
    Result AddVideoTrack(const VideoParams& params) override;
    Result AddAudioTrack(const AudioParams& params) override;
    Result SetVideoLastSampleOpen(bool open) override;
    Result BuildMovieHeader(const UserData& userData);

    Result WriteVideoSample(zr::ByteView data, bool nonSync, double presentationTime, double decodeTime) override;
    Result WriteVideoSampleTimed(zr::ByteView data, bool nonSync, double duration, double compositionOffset) override;
    Result WriteAudioSample(zr::ByteView data, double time) override;

    Result SetCopyright(zr::ByteView text) override;
    Result SetFileType(FourCC majorBrand, std::uint32_t minorVersion, std::vector<FourCC> brands) override;
    void PlanReserve(std::uint32_t maxDurationMs, const VideoParams* video, const AudioParams* audio) override;

private:
    struct FileType {
        FourCC majorBrand;
        std::uint32_t minorVersion;
        std::vector<FourCC> brands;
    };

    static FileType fileTypeOf(const FileVariant& variant);
    std::uint32_t videoTimescaleFor(const VideoParams& params) const;
    Result writeSample(std::optional<CTrackBox>& track, zr::ByteView frame, bool sync, const CTrackBox::Timing& timing);
    void journalSample(const CTrackBox& track, std::uint64_t position, std::uint32_t size, bool sync,
                       const CTrackBox::Timing& timing);
    Result resume(const std::filesystem::path& file, const JournalContent& content);

    std::vector<const CTrackBox*> usedTracks() const;
    CTrackBox::Movie movieHeader() const;
    zr::Bytes movieBox() const;
    Result complete();
    Result placeMovieInFront(const zr::Bytes& movie);
    bool patchMediaDataSize();
    void giveUpLastSamples();

    bool writeAt(std::uint64_t position, zr::ByteView data);
    bool append(zr::ByteView data);
    bool appendZeros(std::uint64_t count);

    const FileVariant m_variant;
    const std::u16string m_title;
    FileType m_fileType;
    std::array<std::int32_t, 4> m_extraInfo{};
    zr::Bytes m_copyright;
    zr::Bytes m_userData;
    std::uint64_t m_reserveBytes = 0;

    std::optional<CTrackBox> m_video;
    std::optional<CTrackBox> m_audio;
    bool m_motionJpeg = false;
    std::uint32_t m_videoTimescale = kDefaultTimescale;
    std::uint32_t m_audioTimescale = kDefaultTimescale;
    double m_nextTimedSample = 0;

    zr::UniqueFd m_file;
    std::uint64_t m_profilePosition = 0;
    std::uint64_t m_reservePosition = 0;
    std::uint64_t m_mediaDataPosition = 0;
    std::uint64_t m_end = 0; ///< Of the last write that succeeded.
    bool m_playable = false;

    bool m_keepsJournal = false;
    RecoveryJournal m_journal;
    bool m_videoJournaled = false;
    bool m_audioJournaled = false;
};

} // namespace mp4
