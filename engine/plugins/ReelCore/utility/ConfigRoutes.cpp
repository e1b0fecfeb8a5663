/*
 * Decides where a configuration setting goes. Each route joins an id with flags for the components
 * that receive it and for whether the value is kept, and may add a result such as "not ready" for
 * a setting that comes before Open. routeOf looks an id up in the table and falls back on a rule
 * for the id's family, so the table needs rows only for settings that differ from their family.
 * listedRoutes hands out the same table for callers that go through all the listed settings.
 */
#include "ConfigRoutes.h"

#include <algorithm>

namespace {

using enum ConfigRoute::Flags;

// Flags are combined with a bitwise or, so one setting can go to several components:
// QM2_CFG_DISPLAY_3D reaches both the stream and the display and is kept.
// QM2_CFG_PLAYER_FRAME_RATE_HINT names no component at all; it is accepted and goes nowhere. A row
// replaces the family rule completely and inherits nothing from it, so it must state every flag
// and result it needs. Give each id one row: routeOf stops at the first match, while listedRoutes
// would show both.
constexpr ConfigRoute kRoutes[] = {
    // The log level comes first, so that it covers the rest.
    {QM2_CFG_SPLITER_LOG_OUTPUT_LEVEL, kStream | kPlayer | kKept},
    {QM2_CFG_MODULEHUB_HDL, kStream | kKept},
    {QM2_CFG_PLAYER_PARENT_OBJECT, kPlayer | kDisplay | kKept | kAlwaysOk},
    {QM2_CFG_PLAYER_OPEN_PARAM, kStream | kPlayer | kKept},
    {QM2_CFG_PLAYER_CODEC_MODE, kStream | kKept},
    {QM2_CFG_PLAYER_DISABLE_AV_SYNC, kStream | kKept | kAlwaysOk},
    {QM2_CFG_PLAYER_PICTURE_CALLBACK, kPlayer | kKept},
    {QM2_CFG_PLAYER_LOOP, kPlayer | kKept},
    {QM2_CFG_PLAYER_FRAME_RATE_HINT, kAlwaysOk},

    {QM2_CFG_COMMON_DATA_COLLECTION, kStream | kPlayer | kKept | kAlwaysOk},
    {QM2_CFG_COMMON_STB_MODEL, kStream | kPlayer | kKept | kAlwaysOk},
    {QM2_CFG_COMMON_AUDIO_OUTPUT_SETTING, kPlayer | kKept},
    {QM2_CFG_COMMON_AUDIO_INIT_PARAM, kPlayer | kKept},
    {QM2_CFG_COMMON_IOS_IS_DUPLEX_TALK, kPlayer | kKept | kAlwaysOk},
    {QM2_CFG_COMMON_IOS_AUDIO_INTERRUPT, kPlayer | kAlwaysOk},
    {QM2_CFG_COMMON_OUTPUT_SELECT, kPlayer | kAlwaysOk},
    {QM2_CFG_COMMON_BENCHMARK_RESET, kPlayer, QM2_ERR_UNSUPPORTED},
    {QM2_CFG_COMMON_REFRESH_AUDIO_DEVICE, kPlayer, QM2_ERR_UNSUPPORTED},
    {QM2_CFG_COMMON_EQUALIZER, kStream, QM2_ERR_NOT_READY},
    {QM2_CFG_COMMON_EQUALIZER_ENABLE, kStream, QM2_ERR_NOT_READY},
    {QM2_CFG_COMMON_ROTATION, kPlayer, QM2_ERR_NOT_READY},
    {QM2_CFG_COMMON_ORIENTATION_MODE, kPlayer, QM2_ERR_NOT_READY},
    {QM2_CFG_COMMON_SEEK_MODE, kPlayer, QM2_ERR_NOT_READY},
    {QM2_CFG_COMMON_SHARED_MEMORY, kPlayer, QM2_ERR_NOT_READY},
    {QM2_CFG_COMMON_AUDIO_BASS, kPlayer, QM2_ERR_NOT_READY},
    {QM2_CFG_COMMON_AUDIO_TREBLE, kPlayer, QM2_ERR_NOT_READY},
    {QM2_CFG_COMMON_AUDIO_BALANCE, kPlayer, QM2_ERR_NOT_READY},
    {QM2_CFG_COMMON_AUDIO_SURROUND, kPlayer, QM2_ERR_NOT_READY},
    {QM2_CFG_COMMON_AUDIO_ROUTE, kPlayer, QM2_ERR_NOT_READY},
    {QM2_CFG_COMMON_MP4MUX_REOCORD_FILEPATH, kPlayer, QM2_ERR_NOT_READY},

    {QM2_CFG_HWDECCAPMGR_CONFIG_FILE, kStream | kKept},
    {QM2_CFG_MEDIASTREAM_SPLITER_SUBTYPE, kStream | kKept | kAlwaysOk},
    {QM2_CFG_SPLITER_NETWORK_PARAM, kStream | kKept},
    {QM2_CFG_SPLITER_BUFFERING_CALLBACK, kStream | kKept | kAlwaysOk},
    {QM2_CFG_SPLITER_START_TIME, kStream | kPlayer, QM2_ERR_NOT_READY},
    {QM2_CFG_SPLITER_TEMP_PATH, kStream | kOneClip | kAlwaysOk},
    {QM2_CFG_SPLITER_STREAMING_OPTIONS, kStream | kOneClip | kAlwaysOk},
    {QM2_CFG_SPLITER_PROXY_PORT, kStream | kKept},
    {QM2_CFG_SPLITER_PROXY_HOST, kStream | kKept},
    {QM2_CFG_SPLITER_USER_AGENT_PROFILE, kStream | kKept},
    {QM2_CFG_SPLITER_PORT_RANGE, kStream | kKept},
    {QM2_CFG_SPLITER_HTTP_USER_AGENT, kStream | kOneClip | kAlwaysOk},
    {QM2_CFG_SPLITER_CREDENTIALS, kStream | kKept},
    {QM2_CFG_SPLITER_STREAMING_EXTRAS, kStream | kKept},
    {QM2_CFG_SET_STRM_ADDITIONAL_CONFIG, kStream | kKept},
    {QM2_CFG_SPLITER_DTCPIP_PARAM, kStream | kKept | kAlwaysOk},
    {QM2_CFG_SPLITER_FILEFORMAT_PRESET, kStream | kKept},
    {QM2_CFG_SPLITER_STREAMTYPE_PRESET, kStream | kKept},
    {QM2_CFG_SPLITER_BLOCKSIZE, kStream | kKept},
    {QM2_CFG_SPLITTER_IPCAMERA_TIMELINE, kStream | kOneClip | kAlwaysOk},
    {QM2_CFG_SPLITTER_PRESET_CONFIG, kStream | kKept},
    {QM2_CFG_SPLITTER_HTTPS_CERT_FILE, kStream | kKept},
    {QM2_CFG_SPLITTER_HIGHLIGHTS_TIMESPAN_LEVLE, kStream | kKept},
    {QM2_CFG_SPLITTER_UPDATE_TIMELINE_URL, kStream | kAlwaysOk},
    {QM2_CFG_SPLITTER_MP4_MUX_HANDLE, kStream | kKept},
    {QM2_CFG_SPLITTER_REQUEST_ID, kStream | kKept | kAlwaysOk},
    {QM2_CFG_SPLITTER_LIVE_NEED_BUFFER, kStream | kKept},
    {QM2_CFG_SPLITTER_LIVE_DYNAMIC_BUFFER, kStream | kKept},
    {QM2_CFG_SPLITTER_LIVE_MAX_DYNAMIC_BUF_LEN, kStream | kKept},
    {QM2_CFG_SPLITTER_PLAYBACK_CACHE_PATH, kStream | kKept},
    {QM2_CFG_SPLITTER_PLAYBACK_CACHE_SIZE, kStream | kKept},
    {QM2_CFG_SPLITTER_CLOUD_SECTION_ID, kStream | kKept},
    {QM2_CFG_SPLITTER_ENABLE_PRECISE_REQUEST, kStream | kKept},
    {QM2_CFG_SPLITTER_ENABLE_PLAYBACK_CACHE, kStream | kKept},
    {QM2_CFG_SPLITER_HTTP_COOKIES, kStream, QM2_ERR_UNSUPPORTED},
    {QM2_CFG_HTTPHEADERS, kStream | kKept | kAlwaysOk},
    {QM2_CFG_MEDIAFILE_BUFFERTIME, kStream | kKept},
    {QM2_CFG_HDCP_IPADDR, kStream | kKept},
    {QM2_CFG_HDCP_PORT, kStream | kKept},
    {QM2_CFG_RTP_PARAMS, kStream | kKept},
    {QM2_CFG_SPLITER_MAX_BUFFERTIME, kStream | kKept},
    {QM2_CFG_MEDIAFILE_PLAYINGTIME, kStream | kKept},
    {QM2_CFG_MEDIAFILE_INI_BUFFERTIME, kStream | kKept},
    {QM2_CFG_MEDIAFILE_BITRATE_FPS_COUNT, kStream | kPlayer | kKept},
    {QM2_CFG_SPLITER_P2P_DISUSE_TURN, kStream | kKept},
    // Clients expect "not ready" for these three before Open, although they are kept.
    {QM2_CFG_SPLITER_CONN_TIMEOUT, kStream | kKept, QM2_ERR_NOT_READY},
    {QM2_CFG_SPLITER_RECV_TIMEOUT, kStream | kKept, QM2_ERR_NOT_READY},
    {QM2_CFG_SPLITER_RECONNECT_COUNT, kStream | kKept, QM2_ERR_NOT_READY},

    {QM2_CFG_DISPLAY_DEVICE_MODE, kPlayer | kKept | kAlwaysOk},
    {QM2_CFG_DISPLAY_LIMIT_TO_VIEWPORT, kDisplay | kKept | kAlwaysOk},
    {QM2_CFG_DISPLAY_DISTORTION_PARAM, kDisplay | kOneClip | kAlwaysOk},
    {QM2_CFG_DISPLAY_FONT_PATH, kDisplay | kKept | kAlwaysOk},
    {QM2_CFG_DISPLAY_OPENGLES_SUPPORT, kStream | kDisplay | kKept},
    {QM2_CFG_DISPLAY_FISHEYE_MODE, kPlayer | kKept},
    {QM2_CFG_DISPLAY_FE_BASE_ANIMATION, kDisplay | kKept},
    {QM2_CFG_DISPLAY_FE_BG_CLOUD, kDisplay | kKept},
    {QM2_CFG_DISPLAY_FE_BG_STAR, kDisplay | kKept},
    {QM2_CFG_DISPLAY_UITOUCH_VELOCITY, kDisplay | kKept},
    {QM2_CFG_DISPLAY_UITOUCH_MOVE_VELOCITY, kDisplay | kKept},
    {QM2_CFG_DISPLAY_UITOUCH_AUTOCURISE, kDisplay | kKept},
    {QM2_CFG_DISPLAY_AUTOCURISE_VELOCITY, kDisplay | kKept},
    {QM2_CFG_DISPLAY_UITOUCH_DOUBLETAP, kDisplay},
    {QM2_CFG_DISPLAY_UITOUCH_MOVED, kDisplay},
    {QM2_CFG_DISPLAY_UITOUCH_DOWN, kDisplay},
    {QM2_CFG_DISPLAY_UITOUCH_UP, kDisplay},
    {QM2_CFG_DISPLAY_FE_CURRENTSTATUS, kDisplay | kKept},
    {QM2_CFG_DISPLAY_OPENGL_FULLVIEW, kDisplay | kKept},
    {QM2_CFG_DISPLAY_FIT_MODE, kPlayer | kKept},
    {QM2_CFG_DISPLAY_FULLSCREEN, kPlayer | kKept},
    {QM2_CFG_DISPLAY_PARAM, kPlayer | kKept},
    {QM2_CFG_DISPLAY_STATUS, kPlayer | kKept},
    {QM2_CFG_DISPLAY_OPENGL_SCALE_RECT, kPlayer | kKept, QM2_ERR_NOT_READY},
    {QM2_CFG_DISPLAY_ZOOM, kPlayer | kKept},
    {QM2_CFG_DISPLAY_RESIZE_ALG, kPlayer | kKept},
    {QM2_CFG_DISPLAY_SURFACE_OPTION, kPlayer, QM2_ERR_UNSUPPORTED},
    {QM2_CFG_DISPLAY_3D, kStream | kDisplay | kKept},
    {QM2_CFG_DISPLAY_3D_DEPTH, kDisplay},
    {QM2_CFG_DISPLAY_DITHER, kDisplay | kKept},
    {QM2_CFG_DISPLAY_YUV_BUFFER, kDisplay | kKept},
    {QM2_CFG_DISPLAY_YUV_BUFFER_LEN, kDisplay | kKept},
    {QM2_CFG_DISPLAY_YUV_BUFFER_MUTEX, kDisplay | kKept},
    {QM2_CFG_DISPLAY_YUV_BUFFER_MODE, kDisplay | kKept},
    {QM2_CFG_DISPLAY_ROTATION_ANGLE, kDisplay | kKept | kAlwaysOk},
    {QM2_CFG_DISPLAY_IS_MULTI, kDisplay | kKept | kAlwaysOk},
    {QM2_CFG_DISPLAY_FE_PLATFORM, kDisplay | kKept | kAlwaysOk},
    {QM2_CFG_DISPLAY_EAGL_LAYER, kDisplay | kKept | kAlwaysOk},
    {QM2_CFG_DISPLAY_SCALE_RATIO, kDisplay | kKept | kAlwaysOk},
    {QM2_CFG_DISPLAY_MAX_SCALE, kDisplay | kKept | kAlwaysOk},
    {QM2_CFG_DISPLAY_BACKGROUND_COLOR, kDisplay | kKept | kAlwaysOk},
    {QM2_CFG_DISPLAY_VIDEO_LOGO, kDisplay | kKept | kAlwaysOk},
    {QM2_CFG_DISPLAY_FACE_INFO, kDisplay | kAlwaysOk},
    {QM2_CFG_DISPLAY_FACE_OPTION, kDisplay | kKept | kAlwaysOk},

    {QM2_CFG_CODEC_DEBLOCKING, kStream | kKept},
    {QM2_CFG_CODEC_VOLUME_BOOST_MULTIPLE, kStream | kKept},
};

} // namespace

// The order of the rows is part of the result, since a caller that applies them one after another
// must meet the log level first. The span refers to a constant with static storage, so it stays
// valid for the whole run and nothing is copied.
std::span<const ConfigRoute> listedRoutes() {
    return kRoutes;
}

// Gives an answer for every id, known or not, so callers need no check for a missing route. The
// route is returned by value, because the family rules below build theirs on the spot.
ConfigRoute routeOf(QM2ConfigId id) {
    // Compares the id member of each row in turn and yields a pointer into the table, or its end
    // if no row matches. The rows are grouped by topic rather than sorted by id, so a binary
    // search would not work here.
    const auto* route = std::ranges::find(kRoutes, id, &ConfigRoute::id);
    // A listed row wins over its family. QM2_CFG_DISPLAY_UITOUCH_MOVED goes straight to the
    // display, for example, while an unlisted display setting goes to the player.
    if (route != std::end(kRoutes))
        return *route;
    // None of these fallback routes carries a flag for keeping the value. A setting that must
    // survive until the next clip therefore needs a row in the table.
    switch (configFamily(id)) {
    // Common settings have no single owner, so without a row they reach no component. A new one
    // that the stream or player should see has to be listed.
    case QM2ConfigFamily::Common: return {id, 0};
    // The result differs from the display family's, although both go to the player: an unlisted
    // player setting answers "unsupported" where a display setting answers "not ready".
    case QM2ConfigFamily::Player: return {id, kPlayer, QM2_ERR_UNSUPPORTED};
    case QM2ConfigFamily::MediaStream:
    case QM2ConfigFamily::Splitter: return {id, kStream, QM2_ERR_NOT_READY};
    // Sent to the player, not directly to the display; only rows with kDisplay do that.
    case QM2ConfigFamily::Display: return {id, kPlayer, QM2_ERR_NOT_READY};
    // Names no result of its own, so the default in ConfigRoute applies, as it does for the rows
    // with two values.
    case QM2ConfigFamily::Codec: return {id, kStream};
    // Catches ids whose family has no case above: they go to no component and are reported as
    // unsupported.
    default: return {id, 0, QM2_ERR_UNSUPPORTED};
    }
}
