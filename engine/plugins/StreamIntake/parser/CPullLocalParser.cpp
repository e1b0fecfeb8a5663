/*
 * Opens a media file through the demultiplexer's function table and then serves frames, seeks and
 * queries one track at a time. Open finds the tracks and fills the ids, formats, largest sizes and
 * first frames, and the later calls look a track up there before they go to the handle. Public
 * calls that use the handle take the mutex, while describe, decoderConfig and prime take none and
 * rely on Open holding it. Reads and seeks answer in the source's codes by way of sourceResult.
 */
#include "CPullLocalParser.h"
#include "CPullParser.h"

#include <algorithm>

namespace intake {
namespace {

using namespace mp4;

constexpr std::size_t kProbeBytes = 65536;
// Also the answer for a track that the file does not have, not just for a parser without a handle.
constexpr QM2Result kNotOpen = 5;

} // namespace

// Closing in the destructor's body means that m_io and m_input still exist while the demultiplexer
// lets go of its handle.
CPullLocalParser::~CPullLocalParser() {
    Close();
}

// Searches the table from the top and takes the first match. A code without an entry comes out as
// QERR_UNKNOWN, so a new demultiplexer code needs a line here before the source can tell it apart.
QM2Result CPullLocalParser::sourceResult(QM2Result result) {
    struct Mapping {
        QM2Result from, to;
    };
    static constexpr Mapping kMappings[] = {
        {QM2_OK, QM2_OK},
        {QM2_ERR_INVALID_PARAM, QM2_ERR_INVALID_PARAM},
        {QERR_UNSUPPORTED, QM2_ERR_NOTSUPPORT_FILE},
        {QERR_NO_MEMORY, QM2_ERR_MEM_NOT_ENGOUGH},
        {QERR_BUFFER_OVERFLOW, QM2_ERR_OUTPUT_TOO_SMALL},
        {QERR_BUFFER_UNDERFLOW, QM2_ERR_BUFFER_TOO_SMALL},
        {11, QERR_AUDIO_CONFIG}, // the demultiplexer's news of a new sound configuration
        {QERR_FILE_END, QM2_ERR_FILESTREAM_END},
        {QERR_FILE_SEEK, QM2_ERR_FILESTREAM_SEEK},
        {QERR_FILE_READ, QM2_ERR_FILESTREAM_READ},
        {QERR_FILE_WRITE, QM2_ERR_FILESTREAM_WRITE},
        {QERR_FILE_OPEN, QM2_ERR_FILESTREAM_OPEN},
        {QERR_HTTP_FAILED, QM2_ERR_HTTP_NETWORK},
        {QERR_HTTP_DATA_NOT_READY, QM2_ERR_NOT_READY},
        {QERR_HTTP_EOF, QM2_ERR_SPLITER_DATAEND},
        {SOURCE_ERR_DATAEND, QM2_ERR_SPLITER_DATAEND},
    };
    for (const Mapping& mapping : kMappings) {
        if (mapping.from == result)
            return mapping.to;
    }
    return QERR_UNKNOWN;
}

QM2Result CPullLocalParser::Open(ISplitterIoInterface& input) {
    const std::lock_guard lock(m_mutex);
    // As the pull parser does, a tag in front of the file is passed over.
    m_input.setInput(input);
    // A shift left from an earlier Open must not apply to this input; the first read below goes to
    // the input itself, so that a tag can be seen.
    m_input.setShift(0);
    zr::Bytes head(kProbeBytes);
    std::size_t got = 0;
    input.Seek(SeekOrigin::Begin, 0);
    input.Read(head, got);
    if (const auto tagSize = id3TagSize(ByteView(head).first(got))) {
        m_input.setShift(static_cast<std::int64_t>(*tagSize));
        // The bytes read first begin with the tag, so the head is read again from behind it before
        // the probe sees it.
        m_input.Seek(SeekOrigin::Begin, 0);
        got = 0;
        m_input.Read(head, got);
    }
    // Reading the head moved the position, and the demultiplexer is to start at the beginning.
    m_input.Seek(SeekOrigin::Begin, 0);
    auto count = static_cast<std::uint32_t>(got);
    if (got == 0 || m_format.pfSpliterProbe(head.data(), &count) != QM2_OK)
        return QERR_UNSUPPORTED;
    m_io = {&m_input, SpliterIoCallbacks::Mode::LocalFile};
    if (const QM2Result result = m_format.pfSpliterOpen(&m_io, kOpenAllTracks, &m_handle); result != QM2_OK)
        return QERR_UNSUPPORTED;
    SpliterTrackList list;
    m_format.pfSpliterEnumTrack(m_handle, &list);
    for (std::uint32_t i = 0; i < list.count; ++i) {
        const auto [id, handler] = list.entries[i];
        // The slots follow the order of Track: sound 0, picture 1, text 2. The first track of a
        // kind takes the slot, so a file with video, sound, sound fills slots 1 and 0 and skips
        // the third track.
        const int slot = handler == kHandlerSound ? 0 : handler == kHandlerVideo ? 1 : handler == kHandlerText ? 2 : -1;
        if (slot < 0 || m_ids[slot])
            continue;
        m_ids[slot] = id;
        describe(static_cast<Track>(slot), id);
    }
    // Needs the sizes that describe has stored. Text is not primed, so its first frame stays
    // empty.
    prime(Track::Video);
    prime(Track::Audio);
    return QM2_OK;
}

// If the track's information cannot be had, the id stays set while the format stays empty and the
// largest size stays as it was.
void CPullLocalParser::describe(Track track, std::uint32_t id) {
    const int slot = static_cast<int>(track);
    SpliterVideoInfo video;
    SpliterAudioInfo audio;
    SpliterTextInfo text;
    if (track == Track::Video && m_format.pfSpliterGetTrackInfo(m_handle, id, &video, sizeof(video)) == QM2_OK) {
        SpliterTrackValue rotation{id};
        std::uint32_t size = sizeof(rotation);
        m_format.pfSpliterGetConfig(m_handle, SPLITER_CFG_ROTATION, &rotation, &size);
        m_video = VideoFormat{video, rotation.value};
        m_video->data.info = decoderConfig(id);
        m_maxSizes[slot] = video.maxFrameSize;
    } else if (track == Track::Audio && m_format.pfSpliterGetTrackInfo(m_handle, id, &audio, sizeof(audio)) == QM2_OK) {
        m_audio = audioFormatOf(audio);
        m_audio->data.info = decoderConfig(id);
        m_maxSizes[slot] = audio.maxSampleSize;
    } else if (track == Track::Text && m_format.pfSpliterGetTrackInfo(m_handle, id, &text, sizeof(text)) == QM2_OK) {
        m_text = TextFormat{.maxFrameSize = text.maxSampleSize, .durationMs = text.durationMs};
        m_maxSizes[slot] = text.maxSampleSize;
    }
}

// Copies the bytes into the format, so they outlast the handle. A failed query and an empty
// configuration look the same to the caller.
Bytes CPullLocalParser::decoderConfig(std::uint32_t id) const {
    SpliterDecoderConfig config{id};
    std::uint32_t size = sizeof(config);
    if (m_format.pfSpliterGetConfig(m_handle, SPLITER_CFG_DECODER_CONFIG, &config, &size) != QM2_OK)
        return {};
    return Bytes(config.data, config.data + config.length);
}

// The picture decides where there is one, otherwise the sound. With no handle or neither track the
// answer is true.
bool CPullLocalParser::isSeekable() {
    const std::lock_guard lock(m_mutex);
    const auto track = m_ids[1] ? m_ids[1] : m_ids[0];
    return !m_handle || !track || m_format.pfSpliterIsSeekable(m_handle, *track) != 0;
}

void CPullLocalParser::prime(Track track) {
    const auto id = idOf(track);
    if (!id)
        return;
    zr::Bytes& first = m_first[static_cast<int>(track)];
    // Sizes are the file's word, so room is made for a frame of at most the pull parser's largest.
    first.resize(std::clamp<std::size_t>(m_maxSizes[static_cast<int>(track)], 1, kMaxFrameSize));
    // The second attempt is for a file that understates its largest frame: with 1000 stated and a
    // first frame of 1500, the first read fails and names 1500, the buffer grows to that, and the
    // second read fills it.
    for (int attempt = 0; attempt < 2; ++attempt) {
        SpliterFrameInfo frame;
        const QM2Result result =
            m_format.pfSpliterReadFrame(m_handle, *id, first.data(), static_cast<std::uint32_t>(first.size()), &frame);
        const bool tooSmall = result == QERR_BUFFER_OVERFLOW || result == QERR_BUFFER_UNDERFLOW;
        if (tooSmall && attempt == 0 && frame.dwFrameSize <= kMaxFrameSize) {
            first.resize(frame.dwFrameSize);
            continue;
        }
        // A track whose first frame is also its last still has that frame; one too large has none.
        first.resize(result == QM2_OK || result == SOURCE_ERR_DATAEND ? frame.dwFrameSize : 0);
        break;
    }
    // The trial read moved the demultiplexer on; without the reset, playback would miss the frame
    // taken here.
    m_format.pfSpliterReset(m_handle);
}

// Clearing the handle makes a second Close, such as the destructor's, do nothing. The ids, formats
// and first frames remain readable.
void CPullLocalParser::Close() {
    const std::lock_guard lock(m_mutex);
    if (m_handle)
        m_format.pfSpliterClose(m_handle);
    m_handle = nullptr;
}

QM2Result CPullLocalParser::ReadFrame(Track track, std::span<std::uint8_t> buffer, SpliterFrameInfo& frame) {
    const std::lock_guard lock(m_mutex);
    // idOf takes no lock, which matters because the mutex is not recursive: a method that holds it
    // must not call one that locks.
    const auto id = idOf(track);
    if (!m_handle || !id)
        return kNotOpen;
    return sourceResult(
        m_format.pfSpliterReadFrame(m_handle, *id, buffer.data(), static_cast<std::uint32_t>(buffer.size()), &frame));
}

QM2Result CPullLocalParser::Seek(Track track, std::uint32_t& timeMs) {
    const std::lock_guard lock(m_mutex);
    const auto id = idOf(track);
    if (!m_handle || !id)
        return kNotOpen;
    // The time goes in as the wish and is passed by address, so the demultiplexer can put the time
    // it reached in its place.
    return sourceResult(m_format.pfSpliterSeek(m_handle, *id, &timeMs, kSeekBefore));
}

std::optional<std::uint32_t> CPullLocalParser::maxFrameSize(Track track) const {
    const std::lock_guard lock(m_mutex);
    // A track whose information could not be read still gives a value here, since only the id
    // decides.
    return idOf(track) ? std::optional(m_maxSizes[static_cast<int>(track)]) : std::nullopt;
}

std::optional<std::uint32_t> CPullLocalParser::nextKeyFrameMs() {
    const std::lock_guard lock(m_mutex);
    const auto id = idOf(Track::Video);
    if (!m_handle || !id)
        return std::nullopt;
    SpliterTrackTime next{*id};
    std::uint32_t size = sizeof(next);
    if (m_format.pfSpliterGetConfig(m_handle, SPLITER_CFG_NEXT_KEYFRAME, &next, &size) != QM2_OK)
        return std::nullopt;
    return next.timeMs;
}

QM2Result CPullLocalParser::demuxerConfig(std::uint32_t id, void* record, std::uint32_t size) {
    const std::lock_guard lock(m_mutex);
    if (!m_handle)
        return kNotOpen;
    // The result is passed on without sourceResult, and a size that the demultiplexer writes back
    // stays in this local copy.
    return m_format.pfSpliterGetConfig(m_handle, id, record, &size);
}

std::array<std::uint32_t, 2> CPullLocalParser::playedValues() {
    const std::lock_guard lock(m_mutex);
    return mp4::playedValues(m_format, m_handle);
}

} // namespace intake
