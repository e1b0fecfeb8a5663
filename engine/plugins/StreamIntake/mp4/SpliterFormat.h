// The MP4 demultiplexer (ISO/IEC 14496-12 and -14, AVC and HEVC per 14496-15, 3GPP timed text, and the protection
// boxes of ISO/IEC 23001-7 and PIFF, which it reports and never decrypts), as a table of functions.
//
// It has no global state, no logging and no threads. A handle is for one caller at a time. Every record it hands out
// stays its own until the next call that rebuilds it, or until it is closed.
#pragma once

#include "engine/include/QM2FourCC.h"
#include "engine/plugins/StreamIntake/base/SourceCodes.h"
#include "engine/plugins/StreamIntake/base/VideoTrack.h"
#include "engine/plugins/StreamIntake/io/ISplitterIoInterface.h"

#include <array>
#include <cstdint>

namespace intake::mp4 {

// Results of the demultiplexer. 3 and 4 are "not supported" and "out of memory", as for every parser.
inline constexpr QM2Result MP4_ERR_BAD_FILE = 0x81001;  ///< Not a usable MP4 file, or a malformed table.
inline constexpr QM2Result MP4_ERR_NEED_MOOV = 0x81005; ///< Buffer the whole `moov` (config 422) and open again.

/// How the demultiplexer reaches its bytes. Every read and seek it makes goes through here.
struct SpliterIoCallbacks {
    enum class Mode : std::uint32_t { LocalFile = 1, Stream = 2 };
    ISplitterIoInterface* io = nullptr;
    Mode mode = Mode::Stream;
};

struct SpliterTextStyle;

struct SpliterFrameInfo {
    std::uint32_t dwFrameSize = 0;
    std::uint32_t dwStartTime = 0; ///< ms
    std::uint32_t dwTimeSpan = 0;  ///< ms
    std::uint32_t dwReserved = 0;  ///< The pull parser puts an audio gap here.
    std::uint32_t dwSync = 0;
    SpliterTextStyle* pTextStyle = nullptr; ///< For text tracks, when the caller wants the style.
};

struct SpliterVideoInfo : VideoTrack {
    std::uint32_t callerWords[2]{};
};

struct SpliterAudioInfo {
    QM2FourCC codec = 0;
    std::uint32_t durationMs = 0;
    std::uint32_t channels = 0;
    std::uint32_t bitsPerSample = 0;
    std::uint32_t zero = 0;
    std::uint32_t sampleRate = 0;
    std::uint32_t bitrate = 0;
    std::uint32_t maxSampleSize = 0;
    std::uint32_t callerWord = 0;
};

// Callers hand these in as nine 32-bit words.
static_assert(sizeof(SpliterVideoInfo) == 36);
static_assert(sizeof(SpliterAudioInfo) == 36);

struct SpliterTextInfo {
    std::uint32_t callerWord = 0;
    std::uint32_t language = 0; ///< As stored in `mdhd`.
    std::uint32_t durationMs = 0;
    std::uint32_t left = 0, top = 0, right = 0, bottom = 0;
    std::uint32_t maxSampleSize = 0;
};

struct SpliterTrackEntry {
    std::uint32_t id = 0; ///< 1-based position of the `trak`.
    QM2FourCC handler = 0;
};

struct SpliterTrackList {
    std::uint32_t count = 0;
    const SpliterTrackEntry* entries = nullptr;
};

// ---- Timed text (3GPP TS 26.245) ----

struct TextRgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
};

struct TextStyleEntry {
    std::uint32_t startChar = 0, endChar = 0;
    QM2FourCC fontFace = 0;      ///< 'seri', 'sans', 'mono' or 0.
    std::uint32_t faceFlags = 0; ///< Bold 1, italic 2, underline 4.
    std::uint32_t fontSize = 0;
    TextRgba colour;
};

struct TextRange {
    std::uint32_t startChar = 0, endChar = 0;
};

struct TextKaraoke {
    std::uint32_t endTimeMs = 0;
    std::uint32_t startChar = 0, endChar = 0;
};

struct TextLink {
    std::uint32_t startChar = 0, endChar = 0;
    std::uint32_t urlLength = 0;
    std::array<char, 256> url{};
    std::uint32_t altLength = 0;
    std::array<char, 256> alt{};
};

template <class Entry>
struct TextList {
    const Entry* entries = nullptr;
    std::uint32_t count = 0;
};

struct SpliterTextStyle {
    std::uint32_t left = 0, top = 0, right = 0, bottom = 0;
    std::uint32_t horizontalJustification = 0;
    std::uint32_t verticalJustification = 0;
    std::uint32_t verticalText = 0;
    TextRgba background;
    std::uint32_t scrollIn = 0, scrollOut = 0, scrollDirection = 0;
    std::uint32_t scrollDelayMs = 0;
    std::uint32_t textWrap = 0;
    std::uint32_t fillTextBox = 0;
    TextList<TextStyleEntry> styles;
    TextList<TextRange> highlights;
    TextList<TextRange> blinks;
    std::uint32_t karaokeStartMs = 0;
    TextList<TextKaraoke> karaoke;
    TextRgba highlightColour;
    TextList<TextLink> links;
};

// ---- Records of pfSpliterGetConfig and pfSpliterSetConfig; the first word of a per-track one is the track id ----

enum SpliterConfigId : std::uint32_t {
    SPLITER_CFG_KEYFRAME_COUNT = 1,
    SPLITER_CFG_NEXT_KEYFRAME = 2,
    SPLITER_CFG_TRACK_SIZE = 4,
    SPLITER_CFG_CURRENT_KEYFRAME = 5,
    SPLITER_CFG_SAMPLE_COUNT = 9,
    SPLITER_CFG_OFFSET_OF_TIME = 12,
    SPLITER_CFG_DECODER_CONFIG = 100,
    SPLITER_CFG_MOVIE_TIMES = 101,
    SPLITER_CFG_USER_DATA = 102,
    SPLITER_CFG_NAL_LENGTH_SIZE = 109,
    SPLITER_CFG_KEYFRAME_TABLE = 404,
    SPLITER_CFG_ROTATION = 406,
    SPLITER_CFG_PROTECTION = 409,
    /// Two values that a format may keep of what has been played; this one keeps neither.
    SPLITER_CFG_PLAYED_FIRST = 411,
    SPLITER_CFG_PLAYED_SECOND = 418,
    SPLITER_CFG_BRANDS = 416,
    SPLITER_CFG_MOOV_SIZE = 422,
    SPLITER_CFG_LANGUAGE = 425,
    SPLITER_CFG_PROTECTION_SCHEME = 1000,
    SPLITER_CFG_PROTECTION_DATA_SIZE = 1001,
    SPLITER_CFG_PROTECTION_DATA = 1002,
    // Settings.
    SPLITER_CFG_SEEK_PERMISSION = 421,
    SPLITER_CFG_KEEP_LENGTH_PREFIXES = 1006,
    SPLITER_CFG_TRACK_OPTION_A = 1003,
    SPLITER_CFG_TRACK_OPTION_B = 1004,
    SPLITER_CFG_OUTSIDE_VALUE = 1015,
};

struct SpliterTrackValue {
    std::uint32_t trackId = 0;
    std::uint32_t value = 0;
};

struct SpliterTrackTime {
    std::uint32_t trackId = 0;
    std::uint32_t timeMs = 0;
};

struct SpliterOffsetQuery {
    std::uint32_t trackId = 0;
    std::uint32_t timeMs = 0;
    std::uint64_t offset = 0;
};

struct SpliterTrackSize {
    std::uint32_t trackId = 0;
    std::uint64_t size = 0;
};

struct SpliterDecoderConfig {
    std::uint32_t trackId = 0;
    const std::uint8_t* data = nullptr;
    std::uint32_t length = 0;
};

struct SpliterKeyFrameTable {
    std::uint32_t trackId = 0;
    std::uint32_t count = 0; ///< Key frames.
    std::uint32_t sampleCount = 0;
    const std::uint32_t* samples = nullptr;     ///< 0-based sample number of each key frame.
    const std::uint32_t* timesMs = nullptr;     ///< Its decode time.
    const std::uint32_t* durationsMs = nullptr; ///< Of every sample.
};

struct SpliterMovieTimes {
    std::uint32_t creation = 0, modification = 0;
};

struct SpliterAsset {
    QM2FourCC type = 0;
    std::uint16_t language = 0;
    std::uint32_t textLength = 0;
    const char* text = nullptr;
};

struct SpliterAssetList {
    const SpliterAsset* assets = nullptr;
    std::uint32_t count = 0;
};

struct SpliterBrands {
    QM2FourCC major = 0;
    std::uint32_t minorVersion = 0;
    std::uint32_t count = 0;
    const QM2FourCC* brands = nullptr;
};

struct SpliterProtection {
    std::uint32_t trackId = 0;
    std::uint32_t isProtected = 0;
    std::uint32_t ivSize = 0;
    std::array<std::uint8_t, 16> defaultKid{};
};

struct SpliterProtectionData {
    std::uint32_t trackId = 0;
    std::uint8_t untouched[1292]{};
    std::uint32_t size = 0;
    std::uint8_t* buffer = nullptr; ///< The caller's, of at least kProtectionBufferSize bytes.
};
inline constexpr std::uint32_t kProtectionBufferSize = 1304;

struct SpliterLanguage {
    std::uint32_t trackId = 0;
    std::array<char, 4> code{};
};

struct Mp4Demuxer;

/// The functions of one container format, in the order that its users rely on.
struct SpliterFormat {
    QM2Result (*pfSpliterProbe)(const std::uint8_t* bytes, std::uint32_t* count);
    QM2Result (*pfSpliterGetHeaderInfo)(const SpliterIoCallbacks* io, std::uint32_t out[2]);
    QM2Result (*pfSpliterOpen)(const SpliterIoCallbacks* io, std::uint32_t openType, Mp4Demuxer** handle);
    QM2Result (*pfSpliterEnumTrack)(Mp4Demuxer* handle, SpliterTrackList* list);
    QM2Result (*pfSpliterClose)(Mp4Demuxer* handle);
    QM2Result (*pfSpliterReset)(Mp4Demuxer* handle);
    QM2Result (*pfSpliterGetTrackInfo)(Mp4Demuxer* handle, std::uint32_t id, void* record, std::uint32_t size);
    QM2Result (*pfSpliterReadFrame)(Mp4Demuxer* handle, std::uint32_t id, std::uint8_t* buffer, std::uint32_t size,
                                    SpliterFrameInfo* frame);
    QM2Result (*pfSpliterReadPacket)(Mp4Demuxer* handle, std::uint32_t* id, std::uint8_t* buffer, std::uint32_t size,
                                     SpliterFrameInfo* frame);
    void* unused9;
    void* unused10;
    QM2Result (*pfSpliterSeek)(Mp4Demuxer* handle, std::uint32_t id, std::uint32_t* timeMs, std::uint32_t mode);
    std::uint32_t (*pfSpliterIsSeekable)(Mp4Demuxer* handle, std::uint32_t id);
    QM2Result (*pfSpliterGetConfig)(Mp4Demuxer* handle, std::uint32_t id, void* record, std::uint32_t* size);
    QM2Result (*pfSpliterSetConfig)(Mp4Demuxer* handle, std::uint32_t id, const void* value, std::uint32_t size);
    const SpliterFormat* next;
};

inline constexpr QM2FourCC kMp4FileType = makeFourCC("mp4 ");
inline constexpr QM2FourCC kHandlerVideo = makeFourCC("vide");
inline constexpr QM2FourCC kHandlerSound = makeFourCC("soun");
inline constexpr QM2FourCC kHandlerText = makeFourCC("sbtl");
inline constexpr std::uint32_t kOpenAllTracks = 1;
inline constexpr std::uint32_t kOpenVideoOnly = 2;
inline constexpr std::uint32_t kSeekBefore = 0;
inline constexpr std::uint32_t kSeekAfter = 1;
inline constexpr std::uint32_t kNextKeyFrame = 0xFFFFFFFF;

const SpliterFormat& Mp4SpliterFormat();

/// The two played values of an open handle, first and second; all ones for a value that the format does not keep.
std::array<std::uint32_t, 2> playedValues(const SpliterFormat& format, Mp4Demuxer* handle);

} // namespace intake::mp4
