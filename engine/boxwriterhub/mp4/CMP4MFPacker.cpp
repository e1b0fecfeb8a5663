/*
 * Writes an MP4 file front to back and adds the index at the end. Open lays down the file type,
 * the optional profile and reserve, and a media data header with a provisional size; each sample
 * is then converted, appended at m_end and entered in its track's table. Close goes through
 * complete, which fixes the media data size and puts the movie box behind the samples or into the
 * reserve. CompleteInterrupted rebuilds the tables from a journal and ends in the same complete.
 * m_end is the logical end of the file: bytes beyond it are leftovers of failed writes, to be
 * overwritten or cut off.
 */
#include "CMP4MFPacker.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <ctime>
#include <fcntl.h>

namespace mp4 {
namespace {

// Used when PlanReserve was not called or came to 0.
constexpr std::uint64_t kDefaultReserveBytes = 20 << 20;
constexpr std::uint32_t kCamcorderTimescale = 30000;
/// Left free behind the media data's header, in case that needs a size of 64 bits.
constexpr std::uint64_t kWideSizeRoom = 8;
constexpr double kPspLowFrameRate = 20;

// The count starts in 1904, as MP4 header times do, hence the constant added to Unix time. For
// local time the zone's offset is added too, or 0 if the conversion fails.
std::uint32_t secondsSince1904(bool localTime) {
    constexpr std::int64_t kUpTo1970 = 2'082'844'800;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    const long offset = localTime && localtime_r(&now, &local) ? local.tm_gmtoff : 0;
    return static_cast<std::uint32_t>(now + offset + kUpTo1970);
}

// Generous estimates of what a track's tables need.
std::uint64_t videoTableBytes(std::uint64_t durationMs, const VideoParams& video) {
    constexpr double kShortestIntervalMs = 16.67;
    // An unknown interval is taken as the shortest one, which gives the most frames and so the
    // larger estimate. One minute at 40 ms is 1500 frames: 42000 + 512 + 200 = 42712 bytes.
    const double intervalMs = video.frameIntervalMs > 0 ? video.frameIntervalMs : kShortestIntervalMs;
    const auto frames = static_cast<std::uint64_t>(static_cast<double>(durationMs) / intervalMs);
    return 28 * frames + 512 + 4 * frames / 30;
}

std::uint64_t audioTableBytes(std::uint64_t durationMs, const AudioParams& audio) {
    if (audio.codec == AudioCodec::Aac) {
        // An AAC frame holds 1024 samples, so a minute at 48000 Hz makes 2812 frames and 20 * 2836
        // = 56720 bytes.
        const std::uint64_t frames = durationMs * (audio.sampleRate != 0 ? audio.sampleRate : 48000) / (1024 * 1000);
        return 20 * (frames + 24);
    }
    // Part seconds are dropped first. A minute at the assumed 192000 bits per second is 60 * 24000
    // / 1000 = 1440 kilobytes, which for PCM gives 29276 bytes.
    const std::uint64_t kilobytes = durationMs / 1000 * ((audio.dataRate != 0 ? audio.dataRate : 192000) / 8) / 1000;
    return isPcmLike(audio.codec) ? 20 * kilobytes + 476 : 28 * kilobytes + 468;
}

/// A sample entry as a journal kept it.
class RecordedDescription final : public SampleDescription {
public:
    explicit RecordedDescription(const JournalTrack& track)
        : m_entry(track.entry), m_width(track.width), m_height(track.height) {}

    // The recorded samples were converted before they were written, so nothing is left to change.
    Converted convert(zr::ByteView frame, bool sync) override { return {Result::Ok, frame, sync}; }
    void writeEntry(zr::ByteWriter& out, std::uint32_t) const override { out.bytes(m_entry); }
    std::uint32_t width() const override { return m_width; }
    std::uint32_t height() const override { return m_height; }

private:
    zr::Bytes m_entry;
    std::uint32_t m_width;
    std::uint32_t m_height;
};

} // namespace

CMP4MFPacker::CMP4MFPacker(const FileVariant& variant, std::u16string title)
    : m_variant(variant), m_title(std::move(title)), m_fileType(fileTypeOf(variant)) {}

// ---- Before the first sample ----

CMP4MFPacker::FileType CMP4MFPacker::fileTypeOf(const FileVariant& variant) {
    // The order of the tests matters when several flags are set: a camcorder variant that also has
    // its movie in front gets mp42, not 3gr6.
    if (variant.pspMode)
        return {code("MSNV"), 0x0100002C, {code("MSNV"), code("isom"), code("mp42")}};
    if (variant.has(FileVariant::kQuickTime))
        return {code("qt  "), 0, {code("qt  "), 0}};
    if (variant.has(FileVariant::kCamcorder))
        return {code("mp42"), 0, {code("mp42"), code("avc1")}};
    if (variant.has(FileVariant::kMovieInFront))
        return {code("3gr6"), 0, {code("3gr6"), code("isom")}};
    return {code("isom"), 512, {code("isom"), code("iso2")}};
}

// Replaces the choice made in the constructor. Open writes these values out, so a later call has
// no effect on the file.
Result CMP4MFPacker::SetFileType(FourCC majorBrand, std::uint32_t minorVersion, std::vector<FourCC> brands) {
    m_fileType = {majorBrand != 0 ? majorBrand : code("3gp4"), minorVersion, std::move(brands)};
    return Result::Ok;
}

// PlanReserve counts this text's length and BuildMovieHeader hands the text on, so it has to be
// set before either of them.
Result CMP4MFPacker::SetCopyright(zr::ByteView text) {
    if (text.empty())
        return Result::InvalidArgument;
    m_copyright.assign(text.begin(), text.end());
    return Result::Ok;
}

// A duration of 0 is planned as three hours. The result matters only to a variant with the movie
// in front, and Open reads it once.
void CMP4MFPacker::PlanReserve(std::uint32_t maxDurationMs, const VideoParams* video, const AudioParams* audio) {
    constexpr std::uint64_t kThreeHoursMs = 10'800'000;
    const std::uint64_t durationMs = maxDurationMs != 0 ? maxDurationMs : kThreeHoursMs;
    m_reserveBytes = (video ? videoTableBytes(durationMs, *video) : 0) +
                     (audio ? audioTableBytes(durationMs, *audio) : 0) + m_copyright.size();
}

Result CMP4MFPacker::Open(const std::filesystem::path& path) {
    if (path.empty())
        return Result::InvalidArgument;
    m_file.reset(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (!m_file)
        return Result::CannotCreate;

    zr::Bytes bytes;
    zr::ByteWriter out(bytes);
    // Takes the bytes out and leaves the buffer empty for the same writer to fill again. Boxes
    // must be closed before a flush, since a box's size is filled in only when it goes; hence the
    // inner block for ftyp.
    const auto flush = [&] { return append(std::exchange(bytes, {})); };
    {
        CBox ftyp(out, "ftyp");
        ftyp.words({m_fileType.majorBrand, m_fileType.minorVersion});
        for (const FourCC brand : m_fileType.brands)
            ftyp.u32be(brand);
    }
    if (!flush())
        return Result::FileTypeFailed;

    // Kept because complete may write the other form of the profile over this one, once the real
    // frame rate is known. Both forms must therefore have the same length.
    m_profilePosition = m_end;
    if (m_variant.pspMode)
        writePspProfile(out, false);
    if (!flush())
        return Result::ProfileFailed;

    m_reservePosition = m_end;
    if (m_variant.has(FileVariant::kMovieInFront) &&
        !appendZeros(m_reserveBytes != 0 ? m_reserveBytes : kDefaultReserveBytes))
        return Result::WriteFailed;

    // The size of 8 is provisional and patchMediaDataSize corrects it. The zeros behind the header
    // become the 64-bit size if one is needed and otherwise count as media data; the camcorder
    // variant goes without them, which limits its size in writeSample.
    m_mediaDataPosition = m_end;
    out.u32be(CBox::kHeaderSize).u32be(code("mdat")).zeros(m_variant.has(FileVariant::kCamcorder) ? 0 : kWideSizeRoom);
    if (!flush())
        return Result::MediaDataFailed;
    if (m_keepsJournal)
        m_journal.open(path, m_mediaDataPosition);
    return Result::Ok;
}

std::uint32_t CMP4MFPacker::videoTimescaleFor(const VideoParams& params) const {
    if (m_variant.isStrict())
        return kDefaultTimescale;
    if (m_variant.has(FileVariant::kCamcorder))
        return kCamcorderTimescale;
    // A thousand ticks a frame.
    const bool usable = params.frameIntervalMs >= 1 && params.frameIntervalMs <= 1e6;
    // An interval of 40 ms gives 25000 ticks per second, so a frame lasts exactly 1000. The
    // accepted range keeps the result between 1 and 1000000; outside it, 0 for unknown included,
    // the default applies.
    return usable ? static_cast<std::uint32_t>(1e6 / params.frameIntervalMs) : kDefaultTimescale;
}

Result CMP4MFPacker::AddVideoTrack(const VideoParams& params) {
    auto description = describeVideo(params, m_variant);
    // There is at most one track of a kind; a second call leaves the first track untouched.
    if (!description || m_video)
        return Result::InvalidArgument;
    m_motionJpeg = params.codec == VideoCodec::MotionJpeg;
    m_videoTimescale = videoTimescaleFor(params);
    // With slices only, the track runs at 30000 while m_videoTimescale, which movieHeader uses,
    // keeps the default.
    m_video.emplace(std::move(description),
                    m_variant.has(FileVariant::kSlicesOnly) ? kCamcorderTimescale : m_videoTimescale, m_variant);
    return Result::Ok;
}

Result CMP4MFPacker::AddAudioTrack(const AudioParams& params) {
    auto description = describeAudio(params, m_variant);
    if (!description || m_audio)
        return Result::InvalidArgument;
    m_audioTimescale = audioTimescale(params);
    m_audio.emplace(std::move(description), m_audioTimescale, m_variant, params);
    return Result::Ok;
}

Result CMP4MFPacker::SetVideoLastSampleOpen(bool open) {
    if (!m_video)
        return Result::NoTrack;
    m_video->setLastSampleOpen(open);
    return Result::Ok;
}

// The bytes are kept until movieBox copies them in, so this has to run before Close. A repeated
// call replaces what the earlier one built.
Result CMP4MFPacker::BuildMovieHeader(const UserData& userData) {
    m_userData.clear();
    zr::ByteWriter out(m_userData);
    if (userData.camera && !writeVelmoUserData(out, userData.picture, *userData.camera, m_copyright))
        return Result::InvalidArgument;
    if (userData.torsa)
        writeTorsaUserData(out, userData.picture);
    return Result::Ok;
}

// ---- Samples ----

Result CMP4MFPacker::WriteVideoSample(zr::ByteView data, bool nonSync, double presentationTime, double decodeTime) {
    // Without a sync table every sample counts as a sync sample.
    const bool listed = !nonSync && !(m_motionJpeg && m_variant.has(FileVariant::kCamcorder));
    // These two cases ignore the presentation time, so their pictures are shown in the order and
    // at the times of decoding.
    const double offset = m_variant.pspMode || m_motionJpeg ? 0 : presentationTime - decodeTime;
    return writeSample(m_video, data, listed, {decodeTime, offset});
}

Result CMP4MFPacker::WriteVideoSampleTimed(zr::ByteView data, bool nonSync, double duration, double compositionOffset) {
    const Result result =
        writeSample(m_video, data, !nonSync, {m_nextTimedSample, m_variant.pspMode ? 0 : compositionOffset, duration});
    // Only a stored sample moves the clock on. If a sample of 400000 units is refused, the next
    // one starts where that one would have.
    if (result == Result::Ok)
        m_nextTimedSample += duration;
    return result;
}

Result CMP4MFPacker::WriteAudioSample(zr::ByteView data, double time) {
    return writeSample(m_audio, data, false, {time});
}

Result CMP4MFPacker::writeSample(std::optional<CTrackBox>& track, zr::ByteView frame, bool sync,
                                 const CTrackBox::Timing& timing) {
    if (frame.empty() || frame.size() > INT32_MAX)
        return Result::InvalidArgument;
    if (!track)
        return Result::NoTrack;
    // The description may change both the bytes and the sync flag, so from here on only the
    // converted sample counts.
    const SampleDescription::Converted sample = track->description().convert(frame, sync);
    if (sample.result != Result::Ok)
        return sample.result;
    if (sample.data.empty())
        return Result::EmptySample;

    // Taken before append moves m_end, as this is the sample's offset in the tables.
    const std::uint64_t position = m_end;
    // Without room for a 64-bit size the whole box, header included, must stay within 32 bits, so
    // the sample that would pass that limit is refused.
    const bool outgrowsHeader =
        m_variant.has(FileVariant::kCamcorder) && position + sample.data.size() - m_mediaDataPosition > UINT32_MAX;
    if (outgrowsHeader || !append(sample.data))
        return Result::WriteFailed;
    // Entered only after the bytes are written, so the tables never point at a sample whose write
    // failed.
    track->addSample(position, static_cast<std::uint32_t>(sample.data.size()), sample.sync, timing);
    if (m_keepsJournal)
        journalSample(*track, position, static_cast<std::uint32_t>(sample.data.size()), sample.sync, timing);
    return Result::Ok;
}

void CMP4MFPacker::journalSample(const CTrackBox& track, std::uint64_t position, std::uint32_t size, bool sync,
                                 const CTrackBox::Timing& timing) {
    const bool video = m_video && &track == &*m_video;
    const TrackKind kind = video ? TrackKind::Video : TrackKind::Audio;
    // The track's record is written once, ahead of its first sample. A later change through
    // SetVideoLastSampleOpen does not reach the journal.
    if (!std::exchange(video ? m_videoJournaled : m_audioJournaled, true))
        m_journal.track(kind, track.timescale(), track.lastSampleOpen(), track.audioParams());
    // A description learns its decoder's configuration from the samples, key frames above all.
    m_journal.entry(kind, track.description());
    m_journal.sample(kind, position, size, sync, timing);
}

// ---- Closing ----

Result CMP4MFPacker::Close() {
    // Also the answer to a second Close, since the first one gives up the descriptor.
    if (!m_file)
        return Result::WriteFailed;
    // Without its decoder configuration the video's sample entry cannot be written, so no movie
    // box is tried. The journal goes too, which rules out a later recovery.
    if (m_video && !m_video->description().isComplete()) {
        m_file.reset();
        m_journal.remove();
        return Result::MovieFailed;
    }

    Result result = complete();
    // When only the user data failed, the movie box is already in place and the file can be
    // played.
    m_playable = result == Result::Ok || result == Result::UserDataFailed;
    if (!m_playable && !m_variant.has(FileVariant::kMovieInFront)) {
        // A movie box at the end competes with the samples for disk space, so some samples are
        // given up and the closing is tried once more. The first error is still returned;
        // m_playable records whether the second attempt worked.
        giveUpLastSamples();
        m_playable = complete() == Result::Ok;
    }
    if (::close(m_file.release()) != 0 && result == Result::Ok)
        result = Result::CloseFailed;
    m_journal.remove();
    return result;
}

// Relies on m_end still being the end of the media data: the size is patched before the movie box
// is appended. After giveUpLastSamples the truncation also frees the space for the second attempt.
Result CMP4MFPacker::complete() {
    // A write that failed may have left part of a sample.
    if (::ftruncate(m_file.get(), static_cast<off_t>(m_end)) != 0 || !patchMediaDataSize())
        return Result::MediaDataFailed;
    if (usedTracks().empty())
        return Result::MovieFailed;

    zr::Bytes bytes;
    zr::ByteWriter out(bytes);
    // Open wrote the profile before any frame rate was known; below 20 pictures per second the
    // other form replaces it.
    if (m_variant.pspMode && m_video && m_video->samplesPerSecond() < kPspLowFrameRate) {
        writePspProfile(out, true);
        if (!writeAt(m_profilePosition, std::exchange(bytes, {})))
            return Result::ProfileFailed;
    }

    if (m_variant.has(FileVariant::kMovieInFront)) {
        if (const Result result = placeMovieInFront(movieBox()); result != Result::Ok)
            return result;
    } else if (!append(movieBox())) {
        return Result::MovieFailed;
    }

    if (!m_copyright.empty()) {
        constexpr std::uint16_t kNoLanguage = 0x7FFF;
        CBox udta(out, "udta");
        CBox(out, "cprt", 0).u16be(kNoLanguage).bytes(m_copyright);
    }
    return append(bytes) ? Result::Ok : Result::UserDataFailed;
}

bool CMP4MFPacker::patchMediaDataSize() {
    constexpr std::uint32_t kSizeFollows = 1;
    const std::uint64_t size = m_end - m_mediaDataPosition;
    zr::Bytes header;
    // A 32-bit size of 1 says that the real size follows the type. That form takes 16 bytes and
    // covers the zeros Open left; the short form touches only the first 4 bytes.
    if (size > UINT32_MAX)
        zr::ByteWriter(header).u32be(kSizeFollows).u32be(code("mdat")).u64be(size);
    else
        zr::ByteWriter(header).bigEndian(size, 4);
    return writeAt(m_mediaDataPosition, header);
}

Result CMP4MFPacker::placeMovieInFront(const zr::Bytes& movie) {
    const std::uint64_t room = m_mediaDataPosition - m_reservePosition;
    // The rest of the room must at least hold the header of a free box, so even an exact fit is
    // refused. With 1000 bytes of room, a movie of 900 leaves a free box of 100, and 992 is the
    // largest that fits.
    if (movie.size() + CBox::kHeaderSize > room)
        return Result::MovieFailed;
    zr::Bytes filler;
    zr::ByteWriter(filler).bigEndian(room - movie.size(), 4).u32be(code("free"));
    const bool written = writeAt(m_reservePosition, movie) && writeAt(m_reservePosition + movie.size(), filler);
    return written ? Result::Ok : Result::MovieFailed;
}

void CMP4MFPacker::giveUpLastSamples() {
    constexpr std::uint64_t kDiskBlock = 4096;
    // The cut must not reach into the media data's header; the minimum covers a file whose end
    // lies before that point.
    const std::uint64_t firstSample = std::min(m_end, m_mediaDataPosition + CBox::kHeaderSize + kWideSizeRoom);
    m_end -= std::min(movieBox().size() + m_copyright.size() + kDiskBlock, m_end - firstSample);
    for (auto* track : {&m_video, &m_audio}) {
        if (*track)
            (*track)->truncate(m_end);
    }
}

// The pointers lead into m_video and m_audio and hold only as long as these are not replaced.
// Tracks without samples are left out.
std::vector<const CTrackBox*> CMP4MFPacker::usedTracks() const {
    std::vector<const CTrackBox*> tracks;
    for (const auto* track : {&m_video, &m_audio}) {
        if (*track && !(*track)->empty())
            tracks.push_back(&**track);
    }
    return tracks;
}

CTrackBox::Movie CMP4MFPacker::movieHeader() const {
    const double videoSeconds = m_video ? m_video->endSeconds() : 0;
    const double audioSeconds = m_audio ? m_audio->endSeconds() : 0;
    const bool videoAlwaysLeads =
        m_variant.has(FileVariant::kCamcorder | FileVariant::kQuickTime | FileVariant::kSlicesOnly);
    // The longer track sets duration and timescale, video winning a tie. With 10 s of video and
    // 10.5 s of audio at 48000, the header says 504000 ticks; a camcorder file takes the video
    // instead, 300000 ticks at 30000.
    const bool videoLeads = videoSeconds > 0 && (videoSeconds >= audioSeconds || videoAlwaysLeads);
    const std::uint32_t timescale = videoLeads ? m_videoTimescale : m_audioTimescale;
    return {.timescale = timescale,
            .duration =
                static_cast<std::uint64_t>(std::llround((videoLeads ? videoSeconds : audioSeconds) * timescale)),
            .creationTime = secondsSince1904(m_variant.has(FileVariant::kCamcorder)),
            .wideOffsets = m_end > UINT32_MAX};
}

// Changes nothing in the packer, so giveUpLastSamples can call it merely to learn the size. The
// inner block closes moov, and so fills in its size, before the bytes are returned.
zr::Bytes CMP4MFPacker::movieBox() const {
    constexpr std::uint32_t kFullVolume = 0x01000000;
    constexpr std::uint32_t kNextTrackId = 3;
    const CTrackBox::Movie movie = movieHeader();
    const TimeFields time(movie.duration);

    zr::Bytes bytes;
    {
        zr::ByteWriter out(bytes);
        CBox moov(out, "moov");
        {
            CBox mvhd(out, "mvhd", time.version);
            // The same time serves as creation and modification time. The width follows the
            // version: 4 bytes each, or 8 once the duration exceeds 32 bits.
            mvhd.bigEndian(movie.creationTime, time.width).bigEndian(movie.creationTime, time.width);
            mvhd.u32be(movie.timescale).bigEndian(movie.duration, time.width);
            mvhd.words({/*rate*/ CBox::kFixedOne, kFullVolume, 0, 0}).identityMatrix().zeros(24).u32be(kNextTrackId);
        }
        out.bytes(m_userData);
        for (const CTrackBox* track : usedTracks())
            track->write(out, movie);
        if (m_variant.pspMode)
            writePspMovieMetadata(out, m_title);
    }
    return bytes;
}

// ---- After a writer died ----

Result CMP4MFPacker::CompleteInterrupted(const std::filesystem::path& file) {
    const std::filesystem::path journal = RecoveryJournal::pathFor(file);
    const std::optional<JournalContent> content = RecoveryJournal::read(journal);
    std::error_code ignored;
    if (!content) {
        // An empty journal's writer died between creating it and writing its header, which it does before the first
        // sample, so the file holds none. Without a journal to go by, any other file stays as it is.
        const bool headerless = std::filesystem::file_size(journal, ignored) == 0;
        // The size had to be read before this removal. For a missing journal file_size reports an
        // error value other than 0, so the media file is then kept.
        std::filesystem::remove(journal, ignored);
        if (!headerless)
            return Result::InvalidArgument;
        std::filesystem::remove(file, ignored);
        return Result::EmptySample;
    }
    CMP4MFPacker packer;
    const Result result = packer.resume(file, *content);
    if (result == Result::EmptySample)
        std::filesystem::remove(file, ignored);
    // Removed whatever the outcome, so an interrupted file gets one attempt.
    std::filesystem::remove(journal, ignored);
    return result;
}

Result CMP4MFPacker::resume(const std::filesystem::path& file, const JournalContent& content) {
    std::error_code error;
    const std::uint64_t fileSize = std::filesystem::file_size(file, error);
    // Opened without truncation, since the samples already in the file are to be kept.
    m_file.reset(::open(file.c_str(), O_WRONLY | O_CLOEXEC));
    if (error || !m_file || content.mediaDataPosition + CBox::kHeaderSize > fileSize)
        return Result::CannotCreate;
    m_mediaDataPosition = content.mediaDataPosition;
    m_end = m_mediaDataPosition + CBox::kHeaderSize + kWideSizeRoom;

    // Only what lies wholly in the file counts; the rest of a torn write is cut off.
    const auto restore = [&](const std::optional<JournalTrack>& kept, std::optional<CTrackBox>& track,
                             std::uint32_t& timescale) {
        // Without a recorded sample entry the track could not be described, so its samples are
        // passed over.
        if (!kept || kept->entry.empty())
            return;
        timescale = kept->timescale;
        track.emplace(std::make_unique<RecordedDescription>(*kept), kept->timescale, m_variant, kept->audio);
        track->setLastSampleOpen(kept->lastSampleOpen);
        for (const JournalSample& sample : kept->samples) {
            // Stops at the first sample that reaches past the end of the file; the later ones of
            // this track are not considered.
            if (sample.position + sample.size > fileSize)
                break;
            track->addSample(sample.position, sample.size, sample.sync, sample.timing);
            // The tracks are restored one after the other though their samples interleave, so the
            // end is the furthest of both. If video ends at 5000 and audio at 4000, it stays 5000,
            // and complete cuts off what lies behind.
            m_end = std::max(m_end, sample.position + sample.size);
        }
    };
    restore(content.video, m_video, m_videoTimescale);
    restore(content.audio, m_audio, m_audioTimescale);
    const Result result = usedTracks().empty() ? Result::EmptySample : complete();
    if (::close(m_file.release()) != 0)
        return Result::CloseFailed;
    return result;
}

// ---- The file ----

bool CMP4MFPacker::writeAt(std::uint64_t position, zr::ByteView data) {
    while (!data.empty()) {
        // May write less than asked, so the loop goes on with the rest. An interrupted call is
        // repeated, while a count of 0 is a failure, as it would otherwise loop forever.
        const ssize_t count = ::pwrite(m_file.get(), data.data(), data.size(), static_cast<off_t>(position));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        data = data.subspan(static_cast<std::size_t>(count));
        position += static_cast<std::uint64_t>(count);
    }
    return true;
}

// m_end moves only when everything is written. After a failure the next append starts at the same
// place and overwrites the remains.
bool CMP4MFPacker::append(zr::ByteView data) {
    if (!writeAt(m_end, data))
        return false;
    m_end += data.size();
    return true;
}

// The count must not be 0, which posix_fallocate rejects; Open puts in the default size instead.
bool CMP4MFPacker::appendZeros(std::uint64_t count) {
    // Allocated now, so that a disk that fills up later cannot refuse the movie box.
    if (::posix_fallocate(m_file.get(), static_cast<off_t>(m_end), static_cast<off_t>(count)) != 0)
        return false;
    m_end += count;
    return true;
}

} // namespace mp4
