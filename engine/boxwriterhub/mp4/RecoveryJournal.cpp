/*
 * Logs what the movie box will need as typed records beside the media file, and reads them back
 * into a JournalContent. Reading relies on the order of writing: header first, then for each kind
 * its track, its sample entry and its samples; a record that comes too early ends the reading.
 * Each record goes out through append, which does nothing once the journal's file is closed, so
 * callers need not check for failure.
 */
#include "RecoveryJournal.h"

#include "base/ByteReader.h"
#include "base/ByteWriter.h"
#include "base/Files.h"

#include <bit>
#include <cerrno>
#include <fcntl.h>

namespace mp4 {
namespace {

// A record is its type, the length of what follows, and that.
enum Record : std::uint8_t { kHeader = 'H', kTrack = 'T', kEntry = 'E', kSample = 'S' };
constexpr std::uint32_t kMagic = code("ZRMJ");
constexpr std::uint32_t kVersion = 1;
// One byte of type and four of length.
constexpr std::size_t kRecordHeaderSize = 5;

std::size_t slot(TrackKind kind) {
    return kind == TrackKind::Video ? 0 : 1;
}

// Stores the exact bits, so that a rebuilt track rounds its times to the same ticks.
void writeDouble(zr::ByteWriter& out, double value) {
    out.u64le(std::bit_cast<std::uint64_t>(value));
}

double readDouble(zr::ByteReader& in) {
    return std::bit_cast<double>(in.u64le());
}

std::optional<JournalTrack>& trackOf(JournalContent& content, std::uint8_t kind) {
    return kind == static_cast<std::uint8_t>(TrackKind::Video) ? content.video : content.audio;
}

// A second record for the same kind replaces the track along with its samples. A timescale of 0 is
// refused, because durations are divided by it later.
bool readTrack(zr::ByteReader& in, JournalContent& content) {
    auto& track = trackOf(content, in.u8()).emplace();
    track.timescale = in.u32le();
    track.lastSampleOpen = in.u8() != 0;
    if (in.u8() != 0) {
        AudioParams& audio = track.audio.emplace();
        audio.codec = static_cast<AudioCodec>(in.u32le());
        audio.channels = in.u32le();
        audio.sampleRate = in.u32le();
        audio.bitsPerSample = in.u32le();
        audio.dataRate = in.u32le();
        audio.blockAlignment = in.u32le();
    }
    return in.ok() && track.timescale != 0;
}

bool readEntry(zr::ByteReader& in, JournalContent& content) {
    auto& track = trackOf(content, in.u8());
    if (!track)
        return false;
    track->width = in.u32le();
    track->height = in.u32le();
    // The entry has no length of its own: it takes whatever is left of the record. The newest one
    // replaces the older and then stands for all samples of the track.
    const zr::ByteView entry = in.rest();
    track->entry.assign(entry.begin(), entry.end());
    return in.ok();
}

bool readSample(zr::ByteReader& in, JournalContent& content) {
    auto& track = trackOf(content, in.u8());
    JournalSample sample;
    sample.position = in.u64le();
    sample.size = in.u32le();
    sample.sync = in.u8() != 0;
    sample.timing.decodeTime = readDouble(in);
    sample.timing.compositionOffset = readDouble(in);
    if (in.u8() != 0)
        sample.timing.duration = readDouble(in);
    // The reads are checked together here, before anything is added, so a short record leaves no
    // half-filled sample in the list.
    if (!in.ok() || !track || track->entry.empty())
        return false;
    track->samples.push_back(sample);
    return true;
}

} // namespace

// Appended to the whole name, so movie.mp4 gets movie.mp4.index.
std::filesystem::path RecoveryJournal::pathFor(const std::filesystem::path& file) {
    std::filesystem::path journal = file;
    return journal += ".index";
}

std::optional<JournalContent> RecoveryJournal::read(const std::filesystem::path& journal) {
    const std::optional<std::string> bytes = zr::readFile(journal);
    if (!bytes)
        return std::nullopt;
    zr::ByteReader in(zr::asBytes(*bytes));
    JournalContent content;
    bool headed = false;
    // A torn or unknown record ends what can be trusted.
    while (in.remaining() >= kRecordHeaderSize) {
        const std::uint8_t type = in.u8();
        // A length that reaches past the end makes the outer reader fail, which is how a torn last
        // record shows. Reading through a reader of its own keeps a malformed record from running
        // into the next.
        zr::ByteReader record = in.sub(in.u32le());
        if (!in.ok())
            break;
        if (type == kHeader) {
            headed = record.u32le() == kMagic && record.u32le() == kVersion;
            // With a wrong magic number the version is not read and this value is meaningless, but
            // then headed is false and the content is not returned.
            content.mediaDataPosition = record.u64le();
            headed = headed && record.ok();
        }
        // As headed starts out false, anything but a valid header in first place stops the loop
        // and yields no content. After that, a failing record keeps what the earlier ones gave.
        const bool read = headed && (type == kHeader || (type == kTrack && readTrack(record, content)) ||
                                     (type == kEntry && readEntry(record, content)) ||
                                     (type == kSample && readSample(record, content)));
        if (!read)
            break;
    }
    return headed ? std::optional(content) : std::nullopt;
}

void RecoveryJournal::open(const std::filesystem::path& file, std::uint64_t mediaDataPosition) {
    m_path = pathFor(file);
    // Truncation discards a journal already at this path, so one that is still needed must be read
    // before this call.
    m_file.reset(::open(m_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0666));
    zr::Bytes header;
    zr::ByteWriter(header).u32le(kMagic).u32le(kVersion).u64le(mediaDataPosition);
    append(kHeader, header);
}

void RecoveryJournal::track(TrackKind kind, std::uint32_t timescale, bool lastSampleOpen,
                            const std::optional<AudioParams>& audio) {
    zr::Bytes payload;
    zr::ByteWriter out(payload);
    out.u8(static_cast<std::uint8_t>(kind)).u32le(timescale).u8(lastSampleOpen).u8(audio.has_value());
    if (audio) {
        out.u32le(static_cast<std::uint32_t>(audio->codec)).u32le(audio->channels).u32le(audio->sampleRate);
        out.u32le(audio->bitsPerSample).u32le(audio->dataRate).u32le(audio->blockAlignment);
    }
    append(kTrack, payload);
}

void RecoveryJournal::entry(TrackKind kind, const SampleDescription& description) {
    if (!m_file || !description.isComplete())
        return;
    zr::Bytes entry;
    zr::ByteWriter out(entry);
    // The bitrate is fixed at 0 because the real one changes as samples arrive; otherwise the
    // comparison below would find a new entry again and again.
    description.writeEntry(out, 0);
    if (entry == m_entries[slot(kind)])
        return;
    zr::Bytes payload;
    zr::ByteWriter(payload).u8(static_cast<std::uint8_t>(kind)).u32le(description.width()).u32le(description.height());
    zr::ByteWriter(payload).bytes(entry);
    append(kEntry, payload);
    m_entries[slot(kind)] = std::move(entry);
}

void RecoveryJournal::sample(TrackKind kind, std::uint64_t position, std::uint32_t size, bool sync,
                             const CTrackBox::Timing& timing) {
    // Without a duration the payload is 31 bytes and the record 36; a duration adds 8.
    zr::Bytes payload;
    zr::ByteWriter out(payload);
    out.u8(static_cast<std::uint8_t>(kind)).u64le(position).u32le(size).u8(sync);
    writeDouble(out, timing.decodeTime);
    writeDouble(out, timing.compositionOffset);
    out.u8(timing.duration.has_value());
    if (timing.duration)
        writeDouble(out, *timing.duration);
    append(kSample, payload);
}

// The path outlives a failed write, so a journal given up halfway is deleted too. If open was
// never called there is nothing to delete.
void RecoveryJournal::remove() {
    if (m_path.empty())
        return;
    m_file.reset();
    std::error_code ignored;
    std::filesystem::remove(m_path, ignored);
}

void RecoveryJournal::append(std::uint8_t type, const zr::Bytes& payload) {
    if (!m_file)
        return;
    // Put together first so that it goes out in a single write. Only a call interrupted before it
    // wrote anything is repeated, so no bytes are doubled.
    zr::Bytes record;
    zr::ByteWriter(record).u8(type).u32le(static_cast<std::uint32_t>(payload.size())).bytes(payload);
    ssize_t written = 0;
    do {
        written = ::write(m_file.get(), record.data(), record.size());
    } while (written < 0 && errno == EINTR);
    // A record that did not go whole would tear every later one: stop keeping the journal, but leave what it holds.
    if (written != static_cast<ssize_t>(record.size()))
        m_file.reset();
}

} // namespace mp4
