/*
 * Sorts engine settings, one per call, into the fields of the configuration. The id of the setting
 * is tried against one key after another until a key claims it, and the result says whether any
 * did. Most fields take the value as it comes, while time-outs, the reconnect count and the
 * DTCP-IP key file have defaults that an empty value must not wipe out.
 */
#include "SourceGlobalConfig.h"

namespace intake {
namespace {

// Stores a value unless it is 0. With connectTimeoutMs at 15000, a setting of 0 leaves 15000 in
// place, and one of 5000 replaces it.
template <class T>
bool takeUnlessZero(const QM2Setting& setting, QM2Key<T> key, T& field) {
    // The id is compared first, so the value is read under its own key and no other.
    if (setting.id() == key && setting.get(key) != 0)
        field = setting.get(key);
    // Reports whether the id matched, not whether the field changed. An ignored 0 still counts as
    // handled, which ends the chain in store and keeps the id from being reported as unknown.
    return setting.id() == key;
}

} // namespace

// The chain of || stops at the first key that claims the setting, so one call fills at most one
// field. A new setting needs a field in the struct and a link in this chain; without the link,
// store returns false for it and the field keeps its default.
bool SourceGlobalConfig::store(const QM2Setting& setting) {
    // Handled apart from the chain because it needs a further step once the value has been taken.
    if (setting.take(QM2_CFG_SPLITER_DTCPIP_PARAM, dtcpIp)) {
        // After this step keyFile holds a path, whether or not the setting named one.
        if (dtcpIp.keyFile.empty())
            dtcpIp.keyFile = "/sdcard/dtcp_key";
        return true;
    }

    // clang-format off
    return setting.take(QM2_CFG_SPLITER_LOG_OUTPUT_LEVEL, logLevel)
        || setting.take(QM2_CFG_SPLITER_CALLBACK, messageCallback)
        || setting.take(QM2_CFG_SPLITER_BUFFERING_CALLBACK, bufferingCallback)
        || setting.take(QM2_CFG_SPLITER_RECORD_CALLBACK, recordCallback)
        || setting.take(QM2_CFG_COMMON_CLOCK, clock)
        || setting.take(QM2_CFG_COMMON_DATA_COLLECTION, dataCollection)
        || setting.take(QM2_CFG_MEDIAFILE_BITRATE_FPS_COUNT, countBitrate)
        || setting.take(QM2_CFG_PLAYER_DISABLE_AV_SYNC, disableAvSync)
        || setting.take(QM2_CFG_SPLITTER_IS_DUMP_CONVERT, dumpConvert)
        || setting.take(QM2_CFG_COMMON_STB_MODEL, stbModel)
        || takeUnlessZero(setting, QM2_CFG_SPLITER_CONN_TIMEOUT, connectTimeoutMs)
        || takeUnlessZero(setting, QM2_CFG_SPLITER_RECV_TIMEOUT, receiveTimeoutMs)
        || takeUnlessZero(setting, QM2_CFG_SPLITER_RECONNECT_COUNT, reconnectCount)
        || setting.take(QM2_CFG_HTTPHEADERS, httpHeaders)
        || setting.take(QM2_CFG_SPLITTER_HTTPS_CERT_FILE, httpsCertFile)
        || setting.take(QM2_CFG_SPLITTER_REQUEST_ID, requestId)
        || setting.take(QM2_CFG_SPLITER_P2P_DISUSE_TURN, disuseTurn)
        || setting.take(QM2_CFG_SPLITTER_LIVE_NEED_BUFFER, liveNeedBuffer)
        || setting.take(QM2_CFG_SPLITTER_LIVE_DYNAMIC_BUFFER, liveDynamicBuffer)
        || setting.take(QM2_CFG_SPLITTER_LIVE_MAX_DYNAMIC_BUF_LEN, liveMaxDynamicBufferMs)
        || setting.take(QM2_CFG_SPLITTER_IPCAMERA_TIMELINE, timeline)
        || setting.take(QM2_CFG_SPLITTER_UPDATE_TIMELINE_URL, updateTimelineUrl)
        || setting.take(QM2_CFG_SPLITTER_CLOUD_SECTION_ID, cloudSectionId)
        || setting.take(QM2_CFG_SPLITTER_HIGHLIGHTS_TIMESPAN_LEVLE, highlightsTimespanLevel)
        || setting.take(QM2_CFG_SPLITTER_ENABLE_PRECISE_REQUEST, enablePreciseRequest)
        || setting.take(QM2_CFG_SPLITTER_ENABLE_PLAYBACK_CACHE, enablePlaybackCache)
        || setting.take(QM2_CFG_SPLITTER_PLAYBACK_CACHE_PATH, playbackCachePath)
        || setting.take(QM2_CFG_SPLITTER_PLAYBACK_CACHE_SIZE, playbackCacheSize)
        || setting.take(QM2_CFG_SPLITTER_PRESET_CONFIG, presetFile)
        || setting.take(QM2_CFG_SPLITER_FILEFORMAT_PRESET, fileFormatPreset)
        || setting.take(QM2_CFG_SPLITER_STREAMTYPE_PRESET, streamTypePreset)
        || setting.take(QM2_CFG_SPLITER_BLOCKSIZE, blockSize)
        || setting.take(QM2_CFG_CODEC_VIDEOINFO, videoInfo)
        || setting.take(QM2_CFG_CODEC_AUDIOINFO, audioInfo)
        || setting.take(QM2_CFG_SPLITTER_EXTERNAL_BUF_STRUCT, externalBuffer)
        || setting.take(QM2_CFG_HDCP_IPADDR, hdcpAddress)
        || setting.take(QM2_CFG_HDCP_PORT, hdcpPort)
        || setting.take(QM2_CFG_RTP_PARAMS, rtpParams);
    // clang-format on
}

} // namespace intake
