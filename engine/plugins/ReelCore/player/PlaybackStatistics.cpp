/*
 * Collects the figures of a playback in two snapshots, one at the first picture and one at the
 * stop, and answers queries from them. Most are numbers in a map keyed by config id; two flags and
 * the list of data errors are kept apart. Queries don't go back to the stream, so they give the
 * values of the last snapshot.
 */
#include "PlaybackStatistics.h"

#include <algorithm>

#include "engine/plugins/ReelCore/support/Timing.h"

namespace {

/// A size's class is its place here.
constexpr QM2Size kResolutionClasses[] = {{1280, 720}, {1920, 1080}, {640, 360}, {1080, 1080},
                                          {960, 960},  {3840, 2160}, {1280, 960}};

// Video and audio codecs share the table, and their numbers overlap: H264 and G711A both have 1.
// This works because the results are stored under separate ids.
constexpr struct {
    QM2FourCC codec;
    uint32_t type;
} kCodecTypes[] = {{fourcc::kH264, 1},  {fourcc::kHevc, 2}, {fourcc::kG711A, 1},
                   {fourcc::kG711U, 1}, {fourcc::kG726, 2}, {fourcc::kAac, 3}};

uint32_t codecType(QM2FourCC codec, uint32_t otherwise) {
    for (const auto& row : kCodecTypes) {
        if (row.codec == codec)
            return row.type;
    }
    return otherwise;
}

// Errors 5 twice and 7 once become [{"5":2},{"7":1}]. No errors give an empty string, not an empty
// array.
std::string toJson(const QM2DataErrors& errors) {
    std::string json;
    for (const auto& [code, count] : errors) {
        json += (json.empty() ? "[{\"" : ",{\"") + std::to_string(code) + "\":" + std::to_string(count) + "}";
    }
    return json.empty() ? json : json + "]";
}

} // namespace

void PlaybackStatistics::copyFromStream(std::initializer_list<QM2Key<uint32_t>> keys) {
    // The map creates a missing entry as 0 before the stream is asked to fill it in.
    for (const QM2Key<uint32_t> key : keys)
        m_stream.GetConfig({key, m_numbers[key]});
}

void PlaybackStatistics::GetDataCollectionRenderingStart(const QM2ClipInfo& clip, bool usesOpenGl) {
    // Width and height must match exactly: 1920 by 1080 gives class 1, while 1080 by 1920 matches
    // nothing and leaves the entry as it was, kOther at first.
    const auto* resolution = std::ranges::find(kResolutionClasses, QM2Size{clip.dwWidth, clip.dwHeight});
    if (resolution != std::end(kResolutionClasses)) {
        m_numbers[QM2_CFG_COMMON_DATA_COLLECT_RESOLUTION] = resolution - kResolutionClasses;
    }
    if (QM2VideoInfo video; m_stream.GetVideoInfo(video) == QM2_OK) {
        m_numbers[QM2_CFG_COMMON_DATA_COLLECT_VIDEO_TYPE] = codecType(video.dwVideoType, kOther);
    }
    if (QM2AudioInfo audio; m_stream.GetAudioInfo(audio) == QM2_OK) {
        m_numbers[QM2_CFG_COMMON_DATA_COLLECT_AUDIO_TYPE] = codecType(audio.dwAudioType, kOther);
    }
    copyFromStream({QM2_CFG_COMMON_DATA_COLLECT_IO_CONNECT, QM2_CFG_COMMON_DATA_COLLECT_SOURCE_OPENED_COST,
                    QM2_CFG_COMMON_DATA_COLLECT_LIVE_DELAY, QM2_CFG_COMMON_DATA_COLLECT_IO_TYPE});
    m_bDCHWCodec = configValue(m_stream, QM2_CFG_PLAYER_CODEC_MODE);
    m_bDCIsOpengl = usesOpenGl;
}

void PlaybackStatistics::GetDataCollectionStopped(const QM2Statistics& timings, uint32_t playedMs) {
    m_numbers[QM2_CFG_COMMON_DATA_COLLECT_PLAY_DURATION] = playedMs;
    // Thousandths of a millisecond, so that the integer keeps the fraction: an average of 4.25 ms
    // is stored as 4250.
    m_numbers[QM2_CFG_COMMON_DATA_COLLECT_DECODE_PERFORMANCE] =
        static_cast<uint32_t>(averageMs(timings.videoDecode) * 1000);
    // Pictures per 1000 seconds: 250 pictures in 10900 ms give 250000 / 10 = 25000, as the seconds
    // are cut to whole ones. At 1000 ms or less the result is 0, which also rules out a division
    // by zero. The 64-bit product can't overflow.
    m_numbers[QM2_CFG_COMMON_DATA_COLLECT_FPS] =
        playedMs > 1000 ? uint64_t{timings.videoRender.dwCount} * 1000 / (playedMs / 1000) : 0;
    // The live delay was also copied at the first picture; this value replaces that one.
    copyFromStream({QM2_CFG_COMMON_DATA_COLLECT_LIVE_DELAY, QM2_CFG_COMMON_DATA_COLLECT_FLUSH_VIDEO_COUNT,
                    QM2_CFG_COMMON_DATA_COLLECT_FLUSH_VIDEO_LENGTH, QM2_CFG_COMMON_DATA_COLLECT_LOST_VIDEO_COUNT,
                    QM2_CFG_COMMON_DATA_COLLECT_LOST_VIDEO_LENGTH});
    m_dataErrors = toJson(configValue(m_stream, QM2_CFG_COMMON_DATA_COLLECT_DATA_ERROR_LIST));
}

QM2Result PlaybackStatistics::GetDataCollection(const QM2Query& query) const {
    switch (query.id()) {
    case QM2_CFG_COMMON_DATA_COLLECT_HW_CODEC: return query.answer(QM2_CFG_COMMON_DATA_COLLECT_HW_CODEC, m_bDCHWCodec);
    case QM2_CFG_COMMON_DATA_COLLECT_OPENGL: return query.answer(QM2_CFG_COMMON_DATA_COLLECT_OPENGL, m_bDCIsOpengl);
    case QM2_CFG_COMMON_DATA_COLLECT_DATA_ERROR:
        return query.answer(QM2_CFG_COMMON_DATA_COLLECT_DATA_ERROR, m_dataErrors);
    default:
        const auto number = m_numbers.find(query.id());
        // An id that was never recorded is answered with 0, not refused.
        return query.answer(QM2Key<uint32_t>{query.id()}, number == m_numbers.end() ? 0 : number->second);
    }
}
