// A plug-in manager whose splitter and video reader act out a script, so that a test can bring about what a real
// source does only now and then. The output stream and the player are the real ones.
#pragma once

#include "adapters/modulehub/Component.h"
#include "engine/include/QM2MediaOutputStream.h"

#include <atomic>
#include <deque>
#include <map>

/// The test may change the atomic fields at any time, and the others before the clip is opened.
struct Script {
    static constexpr uint32_t kFrameMs = 40;
    static constexpr uint32_t kKeyIntervalMs = 1000;
    static constexpr size_t kPcmBytesPerMs = 16;

    /// The one codec with a decoder: a block becomes kFrameMs of its first byte, unless that is one of the last two.
    static constexpr QM2FourCC kCodec = fourcc::kImaAdpcm;
    static constexpr size_t kCodedBlockBytes = 4;
    static constexpr char kDamaged = '?', kFatal = '!';

    /// A frame, or with a `result` an event.
    struct Entry {
        QM2Result result = QM2_OK;
        uint32_t timeMs = 0;
        uint32_t spanMs = 0;
        std::string data;
    };

    uint32_t videoMs = 1000;      ///< 0 for no video track
    uint32_t videoReadFromMs = 0; ///< where reading the video begins
    QM2AudioInfo audioInfo{fourcc::kPcm, 0, 1, 16, 2, 8000, 0};
    std::deque<Entry> audio; ///< empty for no audio track
    std::deque<Entry> text;
    uint32_t audioSeekLandsMs = 0;
    QM2SegmentList segments;
    QM2Result openResult = QM2_OK;
    bool remote = false; ///< has a controller, and seeks take time
    bool hardwareFails = false;

    std::atomic<QM2SourceStatus> status = QM2_SOURCESTATUS_PLAYING;
    std::atomic<QM2Result> failure = QM2_OK;
    std::atomic<uint32_t> statusCode = 0;
    std::atomic<int> components = 0;
    std::atomic<bool> seekable = true;
    std::atomic<int> seekForward = -1; ///< the last QM2_CFG_SPLITER_SYNCSEEKTYPE
    std::map<QM2ConfigId, QM2Setting> settingsAtOpen;
    std::vector<QM2FourCC> readers;

    /// PCM in which every byte is `fill`.
    static Entry sound(uint32_t timeMs, uint32_t spanMs, char fill) {
        return {QM2_OK, timeMs, spanMs, std::string(spanMs * kPcmBytesPerMs, fill)};
    }
};

struct QM2ModuleHub : Script {};

/// The time of a picture of the scripted reader, while that picture is valid.
inline uint32_t timeOf(const QM2Picture& picture) {
    return *static_cast<const uint32_t*>(picture.data);
}

/// An output stream on the script, not opened yet.
modulehub::Component<IQM2MediaOutputStream> makeStream(QM2ModuleHub& script, bool hardware = false);
