// The records and callbacks that configuration ids carry (see QM2Config.h).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "QM2Media.h"
#include "QM2Result.h"

class CMClock;
class CMRingBuffer;
class CQM2AudioOutput;
class IQM2MediaOutputStream;
struct QM2ModuleHub;

// --- Player ---

enum : uint32_t {
    QM2_PLAYER_MODE_NORMAL = 0,
    QM2_PLAYER_MODE_FRAME = 1,
    QM2_PLAYER_MODE_FORWARD = 2,
    QM2_PLAYER_MODE_REWIND = 3,
    QM2_PLAYER_MODE_BENCHMARK = 4, ///< Restarts the timings; with a rate, nothing is paced.
};

struct QM2PlayerMode {
    uint32_t dwMode = QM2_PLAYER_MODE_NORMAL;
    float fParam = 1.0F; ///< The rate.
};

enum : uint32_t {
    QM2_OUTPUT_DISPLAY = 1,
    QM2_OUTPUT_AUDIO_DEVICE = 2,
    QM2_OUTPUT_NO_DISPLAY = 0x80000001,
    QM2_OUTPUT_SILENT = 0x80000002,
};

/// Bits of QM2_CFG_PLAYER_DISABLE_OPTION.
enum : uint32_t { QM2_DISABLE_AUDIO = 1, QM2_DISABLE_VIDEO = 2 };

/// Bits of QM2_CFG_MEDIASTREAM_CODECERRSET.
enum : uint32_t {
    QM2_CODECERR_VIDEO = 1,
    QM2_CODECERR_AUDIO = 2,
    QM2_CODECERR_NO_VIDEO = 4,
    QM2_CODECERR_NO_AUDIO = 8,
    QM2_CODECERR_FILE = 0x10,
};

enum : uint32_t {
    QM2_SEEK_MODE_EXACT = 0,
    QM2_SEEK_MODE_KEY_FRAME = 1,
    QM2_SEEK_MODE_AUTO = 2,
};

/// Bits of QM2OpenParam::dwFlags.
enum : uint32_t { QM2_OPEN_BENCHMARK = 0x80, QM2_OPEN_BENCHMARK_DETAILS = 0x100 };

struct QM2OpenParam {
    uint32_t dwFlags = 0;
    uint32_t dwProxyPort = 0;
    std::string proxyHost;
    std::string sourceOption;
};

/// A timed-text cue; an empty text takes the previous one away.
struct QM2TextCue {
    std::string text;
    uint32_t dwTimeStart = 0;
    uint32_t dwTimeSpan = 0;
};

using QM2TextCallback = std::function<void(const QM2TextCue&)>;
using QM2PictureCallback = std::function<void(const QM2Picture&)>;

/// The caller's buffer for the sound being played, as mono; `length` receives
/// the bytes copied.
struct QM2PlayData {
    std::span<uint8_t> buffer;
    size_t length = 0;
};

// --- Timings ---

/// One result of a timing item.
struct QM2Timing {
    uint32_t dwTime = 0; ///< In 1/10000 s, as CMBenchmark measures.
    uint32_t dwCount = 0;
};

/// Every component fills in the timings that it keeps.
struct QM2Statistics {
    QM2Timing audioRead, videoRead, videoPostProcess, audioDecode, videoDecode, videoRender, playStep;
};

struct QM2FrameCounters {
    uint32_t idrFrames = 0, bSlices = 0, pSlices = 0, dropped = 0, displaySkipped = 0, seeks = 0;
    uint32_t positionMs = 0;
};

/// How often each error code came up.
using QM2DataErrors = std::map<QM2Result, uint32_t>;

// --- Equalizer ---

inline constexpr size_t QM2_EQUALIZER_BAND_COUNT = 10;

struct QM2Equalizer {
    int32_t preset = 0;
    int32_t bandCount = QM2_EQUALIZER_BAND_COUNT;
    std::array<int32_t, QM2_EQUALIZER_BAND_COUNT> gains{};
};

struct QM2EqualizerBands {
    int32_t bandCount = 0;
    std::array<int32_t, QM2_EQUALIZER_BAND_COUNT> centreHz{};
};

enum : uint32_t {
    QM2_EFFECT_EQ_ENABLE = 0x1001,
    QM2_EFFECT_EQ_BAND_COUNT = 0x1002,
    QM2_EFFECT_EQ_GAIN_RANGE = 0x1003,
    QM2_EFFECT_EQ_BAND_GAIN = 0x1004,
    QM2_EFFECT_EQ_PRESET = 0x1005,
    QM2_EFFECT_EQ_PRESET_COUNT = 0x1006,
    QM2_EFFECT_EQ_PRESET_NAME = 0x1007,
    QM2_EFFECT_EQ_PRESET_NAME_LIMIT = 0x1008,
    QM2_EFFECT_EQ_FREQUENCY_COUNT = 0x1009,
    QM2_EFFECT_EQ_FREQUENCIES = 0x100A,
    QM2_EFFECT_EQ_ALL_GAINS = 0x100B,
    QM2_EFFECT_OUTPUT_ENABLE = 0x2001,
    QM2_EFFECT_OUTPUT_STRENGTH = 0x2002,
};

/// Access to one audio-effect property. A query answers in `output`, or `name`
/// for a preset name.
struct QM2AudioEffect {
    uint32_t property = 0;
    std::vector<int32_t> input;
    std::vector<int32_t> output;
    std::string name;
};

// --- Splitter ---

struct QM2SpliterMessage {
    uint32_t dwKind = 0; ///< A QM2_MESSAGE_KIND_.
    uint32_t dwCode = 0;
};

/// Runs on the source's thread or on the thread that reads frames.
using QM2SPLITERCALLBACK = std::function<void(const QM2SpliterMessage&)>;
using QM2BufferingCallback = std::function<void(uint32_t bufferedPositionMs)>;

struct QM2TimeRange {
    int64_t start = 0;
    int64_t end = 0;
    bool operator==(const QM2TimeRange&) const = default;
};

/// The periods of a camera's recording that are to be played.
using QM2Timeline = std::vector<QM2TimeRange>;

/// Raw media that the client pushes. The player owns both, and they outlive the
/// splitter.
struct QM2ExternalBuffer {
    CMRingBuffer* ring = nullptr;
    std::mutex* lock = nullptr;
};

enum : uint32_t { QM2_TRACK_VIDEO = 1, QM2_TRACK_AUDIO = 2 };

/// Asks for track `index` (from 1) of `kind`. A codec of 0 in the answer means
/// there is none.
struct QM2TrackQuery {
    uint32_t kind = QM2_TRACK_VIDEO;
    uint32_t index = 1;
    QM2VideoInfo video;
    QM2AudioInfo audio;
};

/// Track numbers from 1; 0 leaves the choice to the splitter.
struct QM2TrackSelection {
    uint32_t video = 0;
    uint32_t audio = 0;
};

/// Audio lost in transit: `units` / `unitsPerSecond` seconds.
struct QM2AudioLoss {
    uint32_t units = 0;
    uint32_t unitsPerSecond = 0;
};

/// What a container knows of its AAC track besides the configuration bytes.
struct QM2AudioStreamParam {
    uint32_t spare = 0;
    uint32_t headerType = 0;
};

/// The key frames of a clip's picture track, as its container indexes them.
struct QM2KeyFrameTable {
    uint32_t trackId = 0;
    uint32_t sampleCount = 0;
    std::vector<uint32_t> keySamples; ///< The 0-based number of each key frame's sample.
    std::vector<uint32_t> keyTimesMs; ///< Its decode time.
};

struct QM2BufferHint {
    uint32_t minimum = 0;
    uint32_t growth = 0;
};

struct QM2FocalZoomInfo {
    int32_t dwTimeSpan = 0;
    uint32_t dwTimeStart = QM2_TIME_UNKNOWN;
    bool bFocalZoom = false;
};

/// One part of a multi-source clip. Advertisements take no time on the media
/// timeline.
struct QM2Segment {
    enum Mode : uint32_t { None = 0, Content = 1, Advertisement = 2 };
    Mode dwMode = None;
    uint32_t dwIndex = 0;
    uint32_t dwMediaOffset = 0;
    uint32_t dwTotalOffset = 0;
    uint32_t dwDuration = 0;
    std::string versionId;
};

using QM2SegmentList = std::vector<QM2Segment>;

/// Options of streaming sources; -1 leaves a value as it is.
struct QM2NetworkParam {
    std::array<int32_t, 8> values{-1, -1, -1, -1, -1, -1, -1, -1};
    std::string text;
};

struct QM2Credentials {
    std::string user;
    std::string password;
};

/// Three numbers, each -1 while unset.
using QM2Triple = std::array<int32_t, 3>;
inline constexpr QM2Triple QM2_TRIPLE_UNSET{-1, -1, -1};

struct QM2DtcpIpParam {
    std::string host;
    std::string keyFile;
};

/// Bytes that mean something only to the component at the far end.
using QM2Blob = std::vector<uint8_t>;

// --- Display ---

/// An X11 window id; 0 for none.
using QM2Window = unsigned long;

struct QM2Rect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;

    int32_t width() const { return right - left; }
    int32_t height() const { return bottom - top; }
    bool operator==(const QM2Rect&) const = default;
};

struct QM2DisplayParam {
    QM2Window window = 0;
    QM2Rect screen;
    QM2Rect clip; ///< The area that the picture is fitted into.
    uint32_t eraseValue = 0;
    bool operator==(const QM2DisplayParam&) const = default;
};

struct QM2PointF {
    float x = 0, y = 0;
};

struct QM2TouchMove {
    QM2PointF from, to;
};

struct QM2Pinch {
    float rate = 0; ///< 0 for no gesture.
    QM2PointF centre;
};

/// The state of a fisheye view, laid out by the view that wrote it.
using QM2FishEyeStatus = std::array<uint8_t, 264>;

/// What the owner of a GL renderer's drawing context does around the renderer's use of it
/// (QM2_CFG_DISPLAY_OPENGLES_DISPLAYCONTEXT). Every hook may be empty; they run on the render thread.
struct QM2DisplayContextHooks {
    std::function<int()> create;   ///< before the context is made; anything but 0 refuses it
    std::function<void()> destroy; ///< after the context is released for good
    std::function<void()> uninit;  ///< after a reset released the context
    std::function<void()> update;  ///< after `uninit`, at the same reset
    QM2Size destination;           ///< the size the owner shows the pictures at; 0 for theirs
};

/// Reports QM2_CFG_DISPLAY_CRUISE_STATE_CHANGED or
/// QM2_CFG_DISPLAY_EDGE_REACHED, from any thread.
using QM2DisplayUiCallback = std::function<void(uint32_t id, uint32_t value)>;

struct QM2Snapshot {
    std::vector<uint8_t> pixels;
    uint32_t dwWidth = 0;
    uint32_t dwHeight = 0;
    uint32_t dwCSType = 0;
};

struct QM2FaceInfo {
    uint32_t dwImageID = 0;
    int32_t left = 0, top = 0, width = 0, height = 0;
    std::string name;
};

struct QM2VideoLogo {
    std::string path;
    float x = 0, y = 0, width = 0, height = 0;
};

// --- Codecs ---

/// Draws QM2Picture::data into the reader's window. Valid while that reader
/// lives.
using QM2DrawCallback = std::function<QM2Result(const void* picture)>;

struct QM2AlignInfo {
    bool bNeedCrop = false;
    uint32_t dwCropWidth = 0;
};

/// A hardware reader keeps its last key frame here, for the software reader
/// that may replace it.
struct QM2SharedKeyFrame {
    std::vector<uint8_t> data;
    uint32_t dwTimeStart = 0;
    uint32_t dwTimeSpan = 0;
    bool bIsSync = false;
};

struct QM2SnapshotRequest {
    std::string path;
    uint32_t flags = 0;
};

struct QM2FrameTypeProbe {
    enum Type : uint32_t { Unknown = 0, I = 1, P = 2, B = 3 };
    std::span<const uint8_t> frame;
    Type type = Unknown;
    bool disposable = false;
};
