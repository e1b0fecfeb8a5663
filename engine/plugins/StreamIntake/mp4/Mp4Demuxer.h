// Inside the MP4 demultiplexer: the handle, its tracks and the steps that the table's functions share.
#pragma once

#include "SpliterFormat.h"
#include "base/ByteReader.h"

#include <optional>
#include <string>
#include <vector>

namespace intake::mp4 {

using zr::ByteReader;
using zr::Bytes;
using zr::ByteView;

inline constexpr std::uint64_t kUnknownLength = ~std::uint64_t{0};
inline constexpr std::uint32_t kChunkWindow = 5120;
inline constexpr QM2FourCC kHandlerNone = 0;
inline constexpr QM2FourCC kHandlerUnsupported = 1;
inline constexpr QM2FourCC kProtectionCenc = makeFourCC("cenc");
inline constexpr QM2FourCC kProtectionPiff = makeFourCC("psi ");

constexpr QM2FourCC box(const char (&type)[5]) {
    return makeFourCC(std::string_view(type, 4));
}

std::uint32_t toMs(std::uint64_t units, std::uint32_t timescale);
std::uint64_t toUnits(std::uint64_t ms, std::uint32_t timescale);

struct SttsEntry {
    std::uint32_t count = 0, delta = 0;
};
struct CttsEntry {
    std::uint32_t count = 0;
    std::int32_t offset = 0;
};
struct StscEntry {
    std::uint32_t firstChunk = 0, samplesPerChunk = 0, descriptionIndex = 0;
};
struct EditEntry {
    std::uint64_t start = 0, duration = 0;
    std::int64_t mediaTime = 0;
};

/// The chunk offsets, whole, or for a long table of a local file a window of it that is reloaded on demand.
struct ChunkTable {
    bool present = false;
    bool wide = false; ///< `co64`
    std::uint32_t count = 0;
    std::uint64_t filePosition = 0; ///< Of the first entry, while windowed.
    bool windowed = false;
    std::uint32_t windowStart = 0;
    std::vector<std::uint64_t> window;
};

struct Cursor {
    std::uint64_t decodeTime = 0; ///< Timescale units; ms for PCM-like sound.
    std::uint32_t sample = 0;
    std::uint32_t sttsIndex = 0, sttsUsed = 0;
    std::uint32_t cttsIndex = 0, cttsUsed = 0;
    std::uint32_t chunk = 0;
    std::uint64_t offsetInChunk = 0;
    std::uint32_t stscIndex = 0, samplesInChunk = 0;
    std::uint32_t syncIndex = 0;
    std::uint32_t pcmSamplesInChunk = 0;
    std::uint64_t pcmBytesInChunk = 0, pcmTotalSamples = 0;
    bool fragmentMode = false;
};

struct AudioEntry {
    std::uint32_t channels = 0, bitsPerSample = 0, sampleRate = 0, samplesPerPacket = 0, bytesPerPacket = 0;
};
struct VideoEntry {
    std::uint32_t width = 0, height = 0, frameCount = 0;
};

struct FontEntry {
    std::uint16_t id = 0;
    std::string name;
};

struct TextEntry {
    std::uint32_t scrollIn = 0, scrollOut = 0, scrollDirection = 0;
    std::uint32_t horizontal = 0, vertical = 0;
    TextRgba background;
    std::uint32_t left = 0, top = 0, right = 0, bottom = 0;
    std::uint32_t fillTextBox = 0;
    TextStyleEntry defaultStyle;
    std::uint16_t defaultFontId = 0;
    std::uint32_t verticalText = 0, continuousKaraoke = 0;
    std::vector<FontEntry> fonts;
};

struct KeyFrameCheck {
    struct Entry {
        std::uint32_t parameter = 0, expected = 0;
    };
    bool present = false;
    std::vector<Entry> entries;
    bool mismatch = false;
};

// ---- Fragments ----

struct TrexEntry {
    std::uint32_t trackId = 0, descriptionIndex = 0, duration = 0, size = 0, flags = 0;
};

struct RunTrun {
    std::uint32_t firstSample = 0, endSample = 0;
    std::uint64_t dataOffset = 0, totalSize = 0;
};

struct RunRecord {
    std::uint64_t trafPosition = 0, moofPosition = 0;
    std::uint64_t start = 0, duration = 0;
    std::int64_t firstKeyTime = 0; ///< -1 while not found.
};

struct FragmentDefaults {
    std::uint64_t baseOffset = 0;
    std::uint32_t descriptionIndex = 1, duration = 0, size = 0, flags = 0;
};

/// What a PIFF sample-encryption box says of one sample: its IV and, where it has them, its subsamples.
struct SampleEncryption {
    static constexpr std::size_t kLongestIv = 16;
    struct Subsample {
        std::uint16_t clearBytes = 0;
        std::uint32_t encryptedBytes = 0;
    };
    std::array<std::uint8_t, kLongestIv> iv{};
    std::uint8_t ivLength = 0;
    std::vector<Subsample> subsamples;
};

/// The samples of the one run of a track that is loaded.
struct LoadedRun {
    std::vector<std::uint64_t> offsets;
    std::vector<std::uint64_t> decodeTimes; ///< Empty while every duration is the default.
    std::vector<std::uint32_t> sizes;       ///< Empty while every size is the default.
    std::vector<std::int32_t> compositionOffsets;
    std::vector<std::uint32_t> syncSamples;
    std::vector<RunTrun> truns;
    std::uint32_t count = 0;
    std::uint64_t elapsed = 0;
    std::uint32_t lastDuration = 0;
    bool timesKept = false;
    bool sizesKept = false;
    std::int64_t current = 0;
    std::int64_t syncIndex = -1;
    /// What its runs that list no field a sample claim of the input: the sizes of their samples, each at least a byte,
    /// or where the input's length is not known the samples.
    std::uint64_t claimed = 0;
    /// Kept as the file has them, for a caller that decrypts; this reader never does.
    std::vector<SampleEncryption> encryption;
};

struct Mp4Track {
    QM2FourCC handler = kHandlerNone;
    std::uint32_t id = 0;       ///< 1-based position.
    std::uint32_t storedId = 0; ///< track_ID of `tkhd`, which fragments name.
    std::uint64_t trakSize = 0;

    std::uint32_t timescale = 0;
    std::uint64_t duration = 0;
    std::uint16_t language = 0;
    std::array<char, 4> languageCode{};
    std::uint64_t presentationDelayMs = 0;

    std::uint32_t width = 0, height = 0;
    std::int32_t matrix[6]{}; ///< a, b, c, d, x, y (16.16)

    QM2FourCC codec = 0;
    std::optional<AudioEntry> audio;
    std::optional<VideoEntry> video;
    std::vector<TextEntry> texts;
    Bytes decoderConfig;
    std::uint32_t nalLengthSize = 4;
    std::uint32_t descriptionCount = 0;
    std::uint32_t averageBitrate = 0, maxBitrate = 0;

    std::vector<SttsEntry> stts;
    std::vector<CttsEntry> ctts;
    bool hasStss = false;
    std::vector<std::uint32_t> stss;
    std::vector<std::uint64_t> syncTimes;
    std::vector<StscEntry> stsc;
    std::uint32_t uniformSize = 0;
    std::vector<std::uint32_t> sizes;
    std::uint32_t sampleCount = 0;
    std::uint32_t maxSampleSize = 0;
    std::uint64_t totalSize = 0;
    ChunkTable chunks;
    std::vector<EditEntry> edits;

    Cursor cursor;
    bool keepLengthPrefixes = false;
    std::uint32_t optionA = 0, optionB = 0;

    // Fragments.
    std::vector<RunRecord> runs;
    std::int64_t loadedRun = -1;
    FragmentDefaults defaults;
    LoadedRun run;

    // Protection.
    QM2FourCC scheme = 0;
    std::uint32_t isProtected = 0, ivSize = 0;
    std::array<std::uint8_t, 16> defaultKid{};
    KeyFrameCheck check;

    // Built on first use.
    std::optional<std::uint64_t> trackSize;
    std::vector<std::uint32_t> keySamples, keyTimesMs, sampleDurationsMs;
    bool keyTableBuilt = false;
    Bytes styleBuffer;
    std::vector<TextStyleEntry> styleEntries;
    std::vector<TextRange> highlightEntries, blinkEntries;
    std::vector<TextKaraoke> karaokeEntries;
    std::vector<TextLink> linkEntries;

    bool isVideo() const { return handler == kHandlerVideo; }
    bool isSound() const { return handler == kHandlerSound; }
    bool isText() const { return handler == kHandlerText; }
    bool isPcmLike() const { return isSound() && stts.size() == 1 && stts[0].delta == 1; }
    std::uint32_t durationMs() const { return toMs(duration, timescale); }
};

struct UserAsset {
    QM2FourCC type = 0;
    std::uint16_t language = 0;
    std::string text;
};

/// A box header read from the input.
struct BoxHeader {
    QM2FourCC type = 0;
    std::uint64_t size = 0; ///< Header included; 0 and 1 as stored when no 64-bit size follows.
    std::uint64_t headerSize = 8;
};

struct Mp4Demuxer {
    SpliterIoCallbacks io;
    std::uint64_t length = kUnknownLength;
    bool opened = false; ///< The main handle.

    bool moovParsed = false, mdatSeen = false, fragmented = false, local = false, insideMoov = false;
    bool notQuickTime = true;
    std::uint32_t openType = kOpenAllTracks;
    std::uint32_t seekPermission = 0;
    std::uint64_t walkPosition = 0; ///< Of the next top-level box, where a repeated open goes on.
    std::uint32_t depth = 0;

    std::vector<Mp4Track> tracks; ///< Accepted ones; the one being built is `building`.
    std::optional<Mp4Track> building;
    std::vector<SpliterTrackEntry> trackList;

    std::uint32_t creationTime = 0, modificationTime = 0, movieTimescale = 0, movieDurationMs = 0;
    QM2FourCC majorBrand = 0;
    std::uint32_t minorVersion = 0;
    std::vector<QM2FourCC> brands;
    std::vector<UserAsset> assets;
    std::vector<SpliterAsset> assetList;

    QM2FourCC protectionMarker = 0;
    Bytes protectionData;
    bool protectionDataHeld = false;

    std::uint64_t nextFragment = 0;
    std::uint64_t moofStart = 0, trafStart = 0;
    Mp4Track* trafTrack = nullptr;
    std::uint64_t trafClaimed = 0;   ///< As `LoadedRun::claimed`, by the current `traf` so far.
    std::uint64_t claimedBeside = 0; ///< While a run is loaded, by the runs that the other tracks hold loaded.
    bool indexing = false;
    Mp4Track* loading = nullptr; ///< The track whose run is being loaded.
    FragmentDefaults scratch;
    std::vector<TrexEntry> trex;

    std::uint64_t moovSize = 0;
    const void* outsideValue = nullptr;

    // ---- Input ----
    QM2Result read(std::span<std::uint8_t> into);
    QM2Result readBytes(std::uint64_t count, Bytes& into);
    QM2Result seek(std::uint64_t position);
    /// The header of the box at `position`, with its 64-bit size where it has one.
    QM2Result readHeader(std::uint64_t position, BoxHeader& header);
    QM2Result skip(std::int64_t count);
    std::uint64_t tell() const;

    Mp4Track* track(std::uint32_t id) { return id >= 1 && id <= tracks.size() ? &tracks[id - 1] : nullptr; }
    Mp4Track* trackByStoredId(std::uint32_t storedId);
};

/// A box whose body is in memory, with the file position of its first body byte.
struct Box {
    QM2FourCC type = 0;
    ByteView body;
    std::uint64_t bodyPosition = 0;
};

/// The boxes one after the other in `bytes`; a box that claims more than is there is cut to what is there.
class BoxWalker {
public:
    BoxWalker(ByteView bytes, std::uint64_t position) : m_bytes(bytes), m_position(position) {}
    /// False at the end, and at a size that cannot be (below 8 and not 0).
    bool next(Box& box);
    bool malformed() const { return m_malformed; }

private:
    ByteView m_bytes;
    std::uint64_t m_position;
    std::size_t m_offset = 0;
    bool m_malformed = false;
};

// Mp4Boxes.cpp
inline constexpr std::uint32_t kMaxBoxDepth = 24;
QM2Result walkTopLevel(Mp4Demuxer& demuxer);
QM2Result walkChildren(Mp4Demuxer& demuxer, const Box& parent, std::uint32_t depth);
QM2Result dispatchBox(Mp4Demuxer& demuxer, const Box& box, std::uint32_t depth);
QM2Result computeSyncTimes(Mp4Track& track);

// Mp4Protection.cpp: the boxes of ISO/IEC 23001-7 and PIFF, and the key-frame check.
QM2Result parsePssh(Mp4Demuxer& demuxer, ByteReader body);
void parseSchm(Mp4Track& track, ByteReader body);
void parseTenc(Mp4Track& track, ByteReader body);
QM2Result parseUuid(Mp4Demuxer& demuxer, Mp4Track* track, ByteReader body);
void parseSts2(Mp4Track& track, ByteReader body);
void checkKeyFrame(Mp4Track& track, ByteView stored);
std::uint32_t foldedDigest(ByteView message);
std::uint32_t checkedLength(std::uint32_t parameter, std::uint32_t sampleLength);

// Mp4Text.cpp
QM2Result parseTextEntry(Mp4Track& track, ByteReader entry);
QM2Result fillTextStyle(Mp4Track& track, ByteView modifiers, std::uint32_t descriptionIndex, SpliterTextStyle& style);
std::uint64_t mapThroughEdits(const Mp4Track& track, std::uint64_t decodeTime, std::uint32_t movieTimescale);

// Mp4Reading.cpp
QM2Result readFrame(Mp4Demuxer& demuxer, Mp4Track& track, std::span<std::uint8_t> buffer, SpliterFrameInfo& frame);
QM2Result readPacket(Mp4Demuxer& demuxer, std::uint32_t& id, std::span<std::uint8_t> buffer, SpliterFrameInfo& frame);
QM2Result seekTrack(Mp4Demuxer& demuxer, Mp4Track& track, std::uint32_t& timeMs, std::uint32_t mode);
bool isSeekable(const Mp4Demuxer& demuxer, const Mp4Track& track);
QM2Result nextKeyFrameMs(Mp4Demuxer& demuxer, Mp4Track& track, std::uint32_t& timeMs);
QM2Result offsetOfTime(Mp4Demuxer& demuxer, Mp4Track& track, std::uint32_t timeMs, std::uint64_t& offset);
QM2Result chunkOffset(Mp4Demuxer& demuxer, Mp4Track& track, std::uint32_t chunk, std::uint64_t& offset);
bool tablesUsedUp(const Mp4Track& track);
QM2Result readSampleBytes(Mp4Demuxer& demuxer, Mp4Track& track, std::uint64_t offset, std::uint32_t size, bool convert,
                          std::span<std::uint8_t> buffer, SpliterFrameInfo& frame, std::uint32_t descriptionIndex);

// Mp4Fragments.cpp
QM2Result parseTrex(Mp4Demuxer& demuxer, ByteReader body);
QM2Result parseTfhd(Mp4Demuxer& demuxer, ByteReader body);
QM2Result parseTrun(Mp4Demuxer& demuxer, ByteReader body);
QM2Result indexMoof(Mp4Demuxer& demuxer, const Box& moof);
QM2Result parseTraf(Mp4Demuxer& demuxer, const Box& traf, std::uint32_t depth);
QM2Result readFragment(Mp4Demuxer& demuxer, Mp4Track& track, std::span<std::uint8_t> buffer, SpliterFrameInfo& frame);
QM2Result seekFragments(Mp4Demuxer& demuxer, Mp4Track& track, std::uint64_t target, std::uint32_t mode,
                        std::uint64_t& landed);
QM2Result nextFragmentKeyFrame(Mp4Demuxer& demuxer, Mp4Track& track, std::uint64_t& time);
QM2Result fragmentSampleOffset(Mp4Demuxer& demuxer, Mp4Track& track, std::uint64_t& offset);

} // namespace intake::mp4
