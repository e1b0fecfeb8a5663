// The configuration of the player object. Most settings just follow their row in ConfigRoutes.cpp.
#include "AudioEffects.h"
#include "CQM2PlayerUtility.h"
#include "Playback.h"
#include "engine/platform/PlatLog.h"

namespace {

/// For QM2_CFG_COMMON_DATA_COLLECT_FISHEYE_TYPE, by mode.
constexpr uint32_t kFishEyeModeBits[] = {0, 0, 0x1, 0x2, 0x4, 0x8, 0x10, 0x40, 0x100, 0, 0x200};
constexpr char kDataCollectionVersion[] = "1.1";

// A range check on the numeric values of the ids, so it depends on their order in the enum. The
// two ids ruled out by name go to askPlayback instead, and are therefore asked for even while data
// collection is off.
bool isStatistic(QM2ConfigId id) {
    return id >= QM2_CFG_COMMON_DATA_COLLECT_IO_CONNECT && id <= QM2_CFG_COMMON_DATA_COLLECT_SESSION_ID &&
           id != QM2_CFG_COMMON_DATA_COLLECT_TIMELINE_URL && id != QM2_CFG_COMMON_DATA_COLLECT_DATA_ERROR_LIST;
}

// An entry of -1 means "not given" and takes the kept value: {-1, 7} over a kept {5, 6} becomes
// {5, 7}. The kept span must be at least as long as the values, since it is indexed without a
// check.
void keepWhereUnset(std::span<int32_t> values, std::span<const int32_t> kept) {
    for (size_t index = 0; index < values.size(); ++index) {
        if (values[index] == -1)
            values[index] = kept[index];
    }
}

} // namespace

CQM2PlayerUtility::CQM2PlayerUtility()
    : m_settings{
          {QM2_CFG_COMMON_AUDIO_OUTPUT_SETTING, 1}, {QM2_CFG_DISPLAY_ZOOM, 100},
          {QM2_CFG_DISPLAY_RESIZE_ALG, 1},          {QM2_CFG_DISPLAY_DITHER, true},
          {QM2_CFG_DISPLAY_FE_BG_STAR, true},       {QM2_CFG_DISPLAY_FE_BG_CLOUD, true},
          {QM2_CFG_DISPLAY_SCALE_RATIO, 100},       {QM2_CFG_DISPLAY_MAX_SCALE, 400},
      } {}

// Settings without a value are skipped, and what the components answer is dropped, so one refusal
// does not stop the rest.
void CQM2PlayerUtility::replaySettings(Playback& clip) {
    for (const ConfigRoute& route : listedRoutes()) {
        if (const auto setting = m_settings.find(route.id))
            clip.apply(*setting, route);
    }
}

void CQM2PlayerUtility::forgetClipSettings() {
    for (const ConfigRoute& route : listedRoutes()) {
        if (route.flags & ConfigRoute::kOneClip)
            m_settings.forget(route.id);
    }
    // FaceList does its own remembering, apart from m_settings. If it were not emptied here, the
    // next face setting would be merged with the faces of the clip before.
    const std::lock_guard lock(m_mutex);
    m_faces = {};
}

// Cases that return are dealt with entirely here and are not kept. Those that break go on to the
// common path below: merge, keep, then apply.
QM2Result CQM2PlayerUtility::SetConfig(const QM2Setting& given) {
    switch (given.id()) {
    case QM2_CFG_PLAYER_MODE: return setPlayMode(given.get(QM2_CFG_PLAYER_MODE));
    case QM2_CFG_COMMON_AUDIO_EFFECT: {
        const auto clip = playback();
        if (!clip || !clip->player)
            return QM2_ERR_UNSUPPORTED;
        return SetAudioEffect(*clip->stream, clip->player->audio(), given.get(QM2_CFG_COMMON_AUDIO_EFFECT));
    }
    case QM2_CFG_COMMON_OUTPUT_SELECT: {
        const uint32_t output = given.get(QM2_CFG_COMMON_OUTPUT_SELECT);
        // Other output values are not a choice of display and follow their route like an ordinary
        // setting.
        if (output != QM2_OUTPUT_DISPLAY && output != QM2_OUTPUT_NO_DISPLAY)
            break;
        return selectDisplay(output == QM2_OUTPUT_NO_DISPLAY);
    }
    // The proxy's port and host are also kept under ids of their own; the whole parameter then
    // still takes the common path.
    case QM2_CFG_PLAYER_OPEN_PARAM: {
        const QM2OpenParam& param = given.get(QM2_CFG_PLAYER_OPEN_PARAM);
        m_settings.keep({QM2_CFG_SPLITER_PROXY_PORT, param.dwProxyPort});
        m_settings.keep({QM2_CFG_SPLITER_PROXY_HOST, param.proxyHost});
        // A negative level is raised to 0.
        PlatLogSetLevel(std::max(0, m_settings.value(QM2_CFG_SPLITER_LOG_OUTPUT_LEVEL)));
        break;
    }
    default: break;
    }

    // Merging comes before keeping, so that the kept value is the accumulated one and the next
    // merge builds on it. Keeping does not depend on a clip being there, nor on what its
    // components answer.
    const QM2Setting setting = merged(given);
    const ConfigRoute route = routeOf(setting.id());
    if (route.flags & (ConfigRoute::kKept | ConfigRoute::kOneClip))
        m_settings.keep(setting);
    const auto clip = playback();
    return clip ? clip->apply(setting, route) : route.withoutTarget;
}

// Some settings add to what was given before instead of replacing it.
QM2Setting CQM2PlayerUtility::merged(const QM2Setting& setting) {
    const std::lock_guard lock(m_mutex);
    switch (setting.id()) {
    case QM2_CFG_SPLITER_NETWORK_PARAM: {
        QM2NetworkParam param = setting.get(QM2_CFG_SPLITER_NETWORK_PARAM);
        keepWhereUnset(param.values, m_settings.value(QM2_CFG_SPLITER_NETWORK_PARAM).values);
        return {QM2_CFG_SPLITER_NETWORK_PARAM, param};
    }
    case QM2_CFG_SPLITER_PORT_RANGE: {
        QM2Triple range = setting.get(QM2_CFG_SPLITER_PORT_RANGE);
        // Only the first two numbers fall back on the kept ones; the third is passed on as given.
        keepWhereUnset(std::span(range).first(2), m_settings.value(QM2_CFG_SPLITER_PORT_RANGE, QM2_TRIPLE_UNSET));
        return {QM2_CFG_SPLITER_PORT_RANGE, range};
    }
    case QM2_CFG_DISPLAY_FACE_INFO:
        m_faces.merge(setting.get(QM2_CFG_DISPLAY_FACE_INFO));
        // The components get the whole remembered list, at most 20 faces, and not just those named
        // in this call.
        return {QM2_CFG_DISPLAY_FACE_INFO, m_faces.faces()};
    case QM2_CFG_DISPLAY_FISHEYE_MODE:
        // The bits add up over the modes used: mode 3 and then mode 5 give 0x2 | 0x8 = 0xa. A mode
        // beyond the table adds nothing, but is still passed on.
        if (const size_t mode = setting.get(QM2_CFG_DISPLAY_FISHEYE_MODE); mode < std::size(kFishEyeModeBits)) {
            m_dwDCFishEyeType |= kFishEyeModeBits[mode];
        }
        return setting;
    default: return setting;
    }
}

// The mode is recorded as the original one only after the player has accepted it. Without a player
// the answer is OK and the mode is not kept.
QM2Result CQM2PlayerUtility::setPlayMode(const QM2PlayerMode& mode) {
    const auto current = player();
    if (!current)
        return QM2_OK;
    const QM2Result result = current->SetConfig({QM2_CFG_PLAYER_MODE, mode});
    return result == QM2_OK ? current->SetConfig({QM2_CFG_PLAYER_MODE_ORIGINAL, mode}) : result;
}

QM2Result CQM2PlayerUtility::selectDisplay(bool hidden) {
    // While a picture callback is set, the request is answered with OK but changes nothing.
    if (m_settings.value(QM2_CFG_PLAYER_PICTURE_CALLBACK))
        return QM2_OK;
    if (const auto clip = playback())
        clip->selectDisplay(hidden);
    // The choice is remembered even when there is no clip to apply it to.
    const std::lock_guard lock(m_mutex);
    m_displayHidden = hidden;
    return QM2_OK;
}

QM2Result CQM2PlayerUtility::GetConfig(const QM2Query& query) {
    // With data collection off, the caller gets OK although the query has not been filled in.
    if (isStatistic(query.id()))
        return m_settings.value(QM2_CFG_COMMON_DATA_COLLECTION) ? getStatistic(query) : QM2_OK;
    const auto clip = playback();
    return clip ? askPlayback(*clip, query) : QM2_ERR_NOT_READY;
}

QM2Result CQM2PlayerUtility::getStatistic(const QM2Query& query) {
    std::unique_lock lock(m_mutex);
    switch (query.id()) {
    case QM2_CFG_COMMON_DATA_COLLECT_FISHEYE_TYPE:
        return query.answer(QM2_CFG_COMMON_DATA_COLLECT_FISHEYE_TYPE, m_dwDCFishEyeType);
    case QM2_CFG_COMMON_DATA_COLLECT_VERSION:
        return query.answer(QM2_CFG_COMMON_DATA_COLLECT_VERSION, kDataCollectionVersion);
    case QM2_CFG_COMMON_DATA_COLLECT_SESSION_ID:
        return query.answer(QM2_CFG_COMMON_DATA_COLLECT_SESSION_ID, m_sessionId);
    default:
        // The player is asked without m_mutex held; the cases above need it for the members they
        // read.
        lock.unlock();
        const auto current = player();
        return current ? current->GetDataCollection(query) : QM2_OK;
    }
}

// The stream is used without a check, so the clip must have one; the player and the display may be
// missing.
QM2Result CQM2PlayerUtility::askPlayback(Playback& clip, const QM2Query& query) {
    const auto askPlayer = [&] { return clip.player ? clip.player->GetConfig(query) : QM2_ERR_NOT_READY; };
    switch (query.id()) {
    case QM2_CFG_COMMON_OUTPUT_STREAM: return query.answer(QM2_CFG_COMMON_OUTPUT_STREAM, clip.stream.get());
    case QM2_CFG_SPLITER_SEEKABLE: return query.answer(QM2_CFG_SPLITER_SEEKABLE, clip.stream->CanSeek());
    case QM2_CFG_COMMON_AUDIO_EFFECT:
        if (!clip.player)
            return QM2_ERR_UNSUPPORTED;
        return GetAudioEffect(*clip.stream, clip.player->audio(), query.out(QM2_CFG_COMMON_AUDIO_EFFECT));
    case QM2_CFG_PLAYER_FISHEYE_SIZE: {
        const QM2Size size = clip.player ? configValue(*clip.player, QM2_CFG_PLAYER_FISHEYE_SIZE) : QM2Size{};
        const std::lock_guard lock(m_mutex);
        // A size with a zero side does not replace the last good one: after 1920x1080, a reading
        // of 0x0 still answers 1920x1080.
        if (size.dwWidth != 0 && size.dwHeight != 0)
            m_fishEyeSize = size;
        return query.answer(QM2_CFG_PLAYER_FISHEYE_SIZE, m_fishEyeSize);
    }
    // The result is dropped here and for the ids down to the display's, so OK does not prove that
    // the query was filled in.
    case QM2_CFG_SPLITTER_CURRENT_TEXT_CUE: askPlayer(); return QM2_OK;
    case QM2_CFG_COMMON_DATA_COLLECT_TIMELINE_URL:
    case QM2_CFG_SPLITTER_CURRENT_HIGHLIGHTS_ID:
    case QM2_CFG_SPLITTER_CONNECTION_TYPE:
    case QM2_CFG_SPLITTER_TIMELINE_PLAYBACK: clip.stream->GetConfig(query); return QM2_OK;
    case QM2_CFG_DISPLAY_GL_SNAPSHOT:
    case QM2_CFG_DISPLAY_GET_FE_CURRENTSTATUS:
    case QM2_CFG_DISPLAY_SCALE_RATIO:
    case QM2_CFG_DISPLAY_MAX_SCALE:
        if (clip.display)
            clip.display->GetDisplayParam(query);
        return QM2_OK;
    // Named here so that the stream answers them whatever their family; unlike above, its result
    // is passed on.
    case QM2_CFG_COMMON_SHARED_MEMORY:
    case QM2_CFG_COMMON_EQUALIZER:
    case QM2_CFG_COMMON_EQUALIZER_BANDS:
    case QM2_CFG_PLAYER_CODEC_MODE: return clip.stream->GetConfig(query);
    default:
        // Ids without a case go by family: stream and splitter ids to the stream, the others to
        // the player.
        const QM2ConfigFamily family = configFamily(query.id());
        const bool ofStream = family == QM2ConfigFamily::MediaStream || family == QM2ConfigFamily::Splitter;
        return ofStream ? clip.stream->GetConfig(query) : askPlayer();
    }
}
