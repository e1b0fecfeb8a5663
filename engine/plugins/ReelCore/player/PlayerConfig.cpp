// The player's configuration: what it keeps itself, and whom it passes the other ids on to.
#include <algorithm>

#include "CQM2Player.h"
#include "engine/plugins/ReelCore/support/Timing.h"

namespace {

// Both SetConfig and GetConfig test this list before they take m_stepMutex, so these ids never
// wait for a play step. An id added here no longer reaches applySetting or the stream.
constexpr QM2ConfigId kAudioIds[] = {
    QM2_CFG_COMMON_AUDIO_BASS,
    QM2_CFG_COMMON_AUDIO_TREBLE,
    QM2_CFG_COMMON_AUDIO_BALANCE,
    QM2_CFG_COMMON_AUDIO_SURROUND,
    QM2_CFG_COMMON_AUDIO_ROUTE,
    QM2_CFG_COMMON_AUDIO_OUTPUT_SETTING,
    QM2_CFG_COMMON_AUDIO_INIT_PARAM,
    QM2_CFG_COMMON_IOS_AUDIO_INTERRUPT,
    QM2_CFG_COMMON_IOS_IS_DUPLEX_TALK,
    QM2_CFG_COMMON_OUTPUT_EFFECT_ENABLE,
    QM2_CFG_COMMON_OUTPUT_EFFECT_STRENGTH,
    QM2_CFG_COMMON_CURRENT_PLAY_DATA,
    QM2_CFG_GET_AUDIO_OUTPUT,
    QM2_CFG_PLAYER_AUDIO_DEVICE_HANDLE,
    QM2_CFG_PLAYER_AUDIO_STREAM_TYPE,
    QM2_CFG_PLAYER_AUDIO_SESSION,
    QM2_CFG_PLAYER_AUDIO_CHANNEL_MODE,
    QM2_CFG_SPLITER_START_TIME,
};

// applySetting tests this list before its switch, so an id that stands here must not also be given
// a case there: the case would never run.
constexpr QM2ConfigId kPresenterSettings[] = {
    QM2_CFG_COMMON_ROTATION,
    QM2_CFG_COMMON_ORIENTATION_MODE,
    QM2_CFG_COMMON_SHARED_MEMORY,
    QM2_CFG_COMMON_BENCHMARK_RESET,
    QM2_CFG_PLAYER_PICTURE_CALLBACK,
    QM2_CFG_MEDIAFILE_BITRATE_FPS_COUNT,
    QM2_CFG_DISPLAY_PARAM,
    QM2_CFG_DISPLAY_STATUS,
    QM2_CFG_DISPLAY_ASPECT_RECT,
    QM2_CFG_DISPLAY_COLOR_KEY,
    QM2_CFG_DISPLAY_OVERLAY_MODE,
    QM2_CFG_DISPLAY_FIT_MODE,
    QM2_CFG_DISPLAY_FULLSCREEN,
    QM2_CFG_DISPLAY_SWITCH_HANDLE,
    QM2_CFG_DISPLAY_ZOOM,
    QM2_CFG_DISPLAY_RESIZE_ALG,
    QM2_CFG_DISPLAY_UPDATE,
    QM2_CFG_DISPLAY_REPAINT,
    QM2_CFG_DISPLAY_COLOR_ADJUST,
    QM2_CFG_DISPLAY_DEVICE_MODE,
    QM2_CFG_DISPLAY_SURFACE_OPTION,
    QM2_CFG_DISPLAY_OPENGL_SCALE_RECT,
    QM2_CFG_DISPLAY_FISHEYE_MODE,
};

// These are answered with m_stepMutex held, unlike the stream's queries below. Reading and setting
// have separate lists because few ids, such as QM2_CFG_DISPLAY_ZOOM, go both ways.
constexpr QM2ConfigId kPresenterQueries[] = {
    QM2_CFG_COMMON_TIMING_POST_PROCESS, QM2_CFG_COMMON_TIMING_RENDER, QM2_CFG_PLAYER_FISHEYE_SIZE, QM2_CFG_DISPLAY_ZOOM,
    QM2_CFG_DISPLAY_RESIZE_ALG,         QM2_CFG_REALTIME_FPS,
};

// These bypass m_stepMutex. QM2_CFG_PLAYER_AUDIO_TRACK is read from the stream here, but setting
// it goes through renewAudioDevice, since the device has to follow the track.
constexpr QM2ConfigId kStreamQueries[] = {
    QM2_CFG_COMMON_TIMING_AUDIO_READ,
    QM2_CFG_COMMON_TIMING_VIDEO_READ,
    QM2_CFG_COMMON_TIMING_AUDIO_DECODE,
    QM2_CFG_COMMON_TIMING_VIDEO_DECODE,
    QM2_CFG_PLAYER_ASPECT_RATIO,
    QM2_CFG_PLAYER_AUDIO_TRACK_COUNT,
    QM2_CFG_PLAYER_AUDIO_TRACK,
    QM2_CFG_SPLITER_VIDEO_TRACK_COUNT,
    QM2_CFG_SPLITER_MULTISRC_LIST,
    QM2_CFG_CODEC_ALIGNINFO,
    QM2_CFG_CODEC_ORIGINAL_SNAPSHOT,
    QM2_CFG_REALTIME_BITRATE,
    QM2_CFG_TOTAL_READ_KIB,
};

bool isAmong(std::span<const QM2ConfigId> ids, QM2ConfigId id) {
    return std::ranges::count(ids, id) > 0;
}

} // namespace

// Sorts by lock: audio ids and the stop request are handled before m_stepMutex is taken,
// everything else under it. Of the errors that Stop can return, only QM2_ERR_PLAYER_STATE is
// passed on; any other result counts as success.
QM2Result CQM2Player::SetConfig(const QM2Setting& setting) {
    if (isAmong(kAudioIds, setting.id()))
        return m_audio.SetConfig(setting);
    if (setting.id() == QM2_CFG_PLAYER_STOP)
        return Stop() == QM2_ERR_PLAYER_STATE ? QM2_ERR_PLAYER_STATE : QM2_OK;
    const std::lock_guard lock(m_stepMutex);
    return applySetting(setting);
}

// Does not take m_stepMutex itself: SetConfig does so before the call, and applyForwardFactor
// enters here directly.
QM2Result CQM2Player::applySetting(const QM2Setting& setting) {
    if (isAmong(kPresenterSettings, setting.id()))
        return m_presenter.SetConfig(setting);
    // The chain ends at the first take() that succeeds, so one setting fills one member at most.
    // These values are only stored; for instance, seekTracks reads m_dwStartTime when it next
    // starts the manager.
    if (setting.take(QM2_CFG_COMMON_DATA_COLLECTION, m_bDataCollection) ||
        setting.take(QM2_CFG_PLAYER_START_TIME, m_dwStartTime) || setting.take(QM2_CFG_PLAYER_LOOP, m_loop) ||
        setting.take(QM2_CFG_SPLITER_LOG_OUTPUT_LEVEL, m_lLogLevel)) {
        return QM2_OK;
    }
    switch (setting.id()) {
    case QM2_CFG_COMMON_SEEK_MODE: return SetSeekMode(setting.get(QM2_CFG_COMMON_SEEK_MODE));
    case QM2_CFG_COMMON_OUTPUT_SELECT: return selectOutput(setting);
    case QM2_CFG_COMMON_REFRESH_AUDIO_DEVICE:
    case QM2_CFG_PLAYER_AUDIO_TRACK: return renewAudioDevice(setting);
    // Both sides need this id. The audio part also keeps it for later devices, as it is among
    // kDeviceSettings; the result returned is the manager's alone.
    case QM2_CFG_COMMON_STB_MODEL: m_audio.SetConfig(setting); return m_manager.SetConfig(setting);
    case QM2_CFG_COMMON_MIN_AUDIO_BUFFER_LEN:
    case QM2_CFG_PLAYER_LATENCY: return m_manager.SetConfig(setting);
    case QM2_CFG_COMMON_MP4MUX_REOCORD_FILEPATH:
        m_recording.setTarget(setting.get(QM2_CFG_COMMON_MP4MUX_REOCORD_FILEPATH));
        return QM2_OK;
    case QM2_CFG_PLAYER_END_TIME:
        m_dwEndtime = setting.get(QM2_CFG_PLAYER_END_TIME);
        // The end is stored as well as passed on, because seekTracks hands m_dwEndtime to the
        // manager at each start.
        m_manager.SetEndPosition(m_dwEndtime);
        return QM2_OK;
    case QM2_CFG_PLAYER_MODE: {
        const QM2Result result = SwitchPlayMode(setting.get(QM2_CFG_PLAYER_MODE));
        // The presenter gets the mode whatever the switch returned, while the caller sees the
        // result of the switch.
        m_presenter.SetConfig(setting);
        return result;
    }
    case QM2_CFG_PLAYER_MODE_ORIGINAL:
        // Records the rate the client asked for, which UpdateForwardFactor uses as its limit. The
        // manager receives it under QM2_CFG_PLAYER_MODE, but m_playerMode and the clock stay as
        // they are.
        m_playerModeOriginal = setting.get(QM2_CFG_PLAYER_MODE_ORIGINAL);
        return m_manager.SetConfig({QM2_CFG_PLAYER_MODE, m_playerModeOriginal});
    case QM2_CFG_PLAYER_TEXT_CALLBACK:
        m_reporter.setTextCallback(setting.get(QM2_CFG_PLAYER_TEXT_CALLBACK));
        return QM2_OK;
    case QM2_CFG_PLAYER_DISABLE_OPTION:
        m_manager.DisableTracks(setting.get(QM2_CFG_PLAYER_DISABLE_OPTION));
        return QM2_OK;
    case QM2_CFG_PLAYER_OPEN_PARAM:
        // Only the two benchmark bits are kept; other open flags have no effect here.
        m_dwBenchmarkLevel =
            setting.get(QM2_CFG_PLAYER_OPEN_PARAM).dwFlags & (QM2_OPEN_BENCHMARK | QM2_OPEN_BENCHMARK_DETAILS);
        return QM2_OK;
    case QM2_CFG_PLAYER_THREAD_PRIORITY: SetPriority(setting.get(QM2_CFG_PLAYER_THREAD_PRIORITY)); return QM2_OK;
    case QM2_CFG_SPLITER_BANDWIDTH:
    case QM2_CFG_SPLITER_AUTO_BANDWIDTH: return m_stream.SetConfig(setting);
    // Accepted without effect, so that a client setting them does not get QM2_ERR_UNSUPPORTED.
    case QM2_CFG_PLAYER_SEEK_TYPE:
    case QM2_CFG_PLAYER_PARENT_OBJECT:
    case QM2_CFG_SPLITTER_VIDEO_DISPLAY_TYPE: return QM2_OK;
    default: return QM2_ERR_UNSUPPORTED;
    }
}

QM2Result CQM2Player::selectOutput(const QM2Setting& setting) {
    const uint32_t output = setting.get(QM2_CFG_COMMON_OUTPUT_SELECT);
    // Only these two values choose between the device and silence. Any other value is left to the
    // stream to judge, and the audio selection stays as it was.
    if (output != QM2_OUTPUT_AUDIO_DEVICE && output != QM2_OUTPUT_SILENT)
        return m_stream.SetConfig(setting);
    m_audio.selectSilent(output == QM2_OUTPUT_SILENT);
    return QM2_OK;
}

// The next play step starts the new device.
QM2Result CQM2Player::renewAudioDevice(const QM2Setting& cause) {
    // Without audio or an open clip there is no device to renew. The call still succeeds, but a
    // track choice made then is not passed to the manager.
    if (!m_clipInfo.bHasAudio || m_dwPlayerState == QM2_STATE_PLAYER_NONE)
        return QM2_OK;
    m_audio.close();
    // The track changes between closing and opening, so the new device is set up after the change.
    // If the change fails, a device is opened all the same so that sound can go on, and the error
    // of the change is returned in preference to that of the opening.
    const QM2Result changed = cause.id() == QM2_CFG_PLAYER_AUDIO_TRACK ? m_manager.SetConfig(cause) : QM2_OK;
    const QM2Result opened = InitAudioDevice();
    return changed != QM2_OK ? changed : opened;
}

// Audio and stream queries return before the lock; the rest wait for a running play step. An id
// that nothing here knows ends up with m_segments, together with the clock's present time.
QM2Result CQM2Player::GetConfig(const QM2Query& query) {
    if (isAmong(kAudioIds, query.id()))
        return m_audio.GetConfig(query);
    if (isAmong(kStreamQueries, query.id()))
        return m_stream.GetConfig(query);

    const std::lock_guard lock(m_stepMutex);
    if (isAmong(kPresenterQueries, query.id()))
        return m_presenter.GetConfig(query);
    switch (query.id()) {
    case QM2_CFG_COMMON_BENCHMARK: return query.answer(QM2_CFG_COMMON_BENCHMARK, timings());
    case QM2_CFG_COMMON_CLOCK: return query.answer(QM2_CFG_COMMON_CLOCK, &m_clock);
    case QM2_CFG_COMMON_MP4MUX_REOCORD_FILEPATH:
        return query.answer(QM2_CFG_COMMON_MP4MUX_REOCORD_FILEPATH, m_recording.lastFile());
    case QM2_CFG_PLAYER_MODE: return query.answer(QM2_CFG_PLAYER_MODE, m_playerMode);
    case QM2_CFG_PLAYER_TEXT_INFO:
        return m_clipInfo.bHasText ? m_stream.GetTextInfo(query.out(QM2_CFG_PLAYER_TEXT_INFO)) : QM2_ERR_UNSUPPORTED;
    case QM2_CFG_SPLITTER_CURRENT_TEXT_CUE: return query.answer(QM2_CFG_SPLITTER_CURRENT_TEXT_CUE, m_text.current());
    default: return m_segments.GetConfig(query, m_clock.GetTime());
    }
}

QM2Result CQM2Player::GetDataCollection(const QM2Query& query) {
    const std::lock_guard lock(m_stepMutex);
    return m_statistics.GetDataCollection(query);
}

// One statistics object goes to the stream, then to the presenter, and last gets the player's own
// step timing. The two results are ignored, so a part that does not answer leaves the values as
// they were. GetConfig calls this with m_stepMutex held.
QM2Statistics CQM2Player::timings() {
    QM2Statistics statistics;
    m_stream.GetConfig({QM2_CFG_COMMON_BENCHMARK, statistics});
    m_presenter.GetConfig({QM2_CFG_COMMON_BENCHMARK, statistics});
    statistics.playStep = totalTiming(m_benchmark, kTimingPlayStep);
    return statistics;
}
