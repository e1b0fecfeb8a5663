/*
 * Runs one engine component for each opened URL and holds what must outlast it: settings, player
 * mode, log level and the status translator. SetConfig both keeps a setting and forwards it, and
 * Open applies the kept ones to a fresh component before opening the URL. Statuses from the engine
 * pass through m_statuses, and record events through MP4RecordCBEx. After Close the object can be
 * opened again.
 */
#include "CStrovia.h"

#include "adapters/window/XServer.h"
#include "engine/platform/PlatLog.h"

CStrovia::CStrovia(QM2ModuleHub* hub, QM2Window window) : m_hModuleHub(hub) {
    // The size is read once, here, and falls back to a default one if the window gives none.
    // Keeping it as a setting has it in place for the first Open.
    const auto size = zr::windowSize(window).value_or(zr::WindowSize{});
    const QM2Rect area{.right = size.width, .bottom = size.height};
    m_settings.keep({QM2_CFG_DISPLAY_PARAM, {.window = window, .screen = area, .clip = area}});
}

bool CStrovia::Open(const std::string& url) {
    PlatLogPrint("CStrovia(%p)::Open, in. szURL:%s", this, url.c_str());
    if (m_pEnginePlayer)
        m_pEnginePlayer->Close();
    m_pEnginePlayer = modulehub::create<IQM2Player>(m_hModuleHub, fourcc::kPlayer, fourcc::kPlayer);
    IQM2Player* const component = player();
    if (!component)
        return false;

    // The translator hears of the new stream before the callback is registered, and so before the
    // first status can arrive.
    m_statuses.noteOpen();
    // The callback holds this object and the component as bare pointers, so neither may go away
    // while statuses can still come.
    component->RegisterPlayerStatusCallback(
        [this, component](const QM2PlayerCallbackData& status) { m_statuses.PlaybackCB(status, component); });
    component->SetConfig({QM2_CFG_MODULEHUB_HDL, m_hModuleHub});
    component->SetConfig({QM2_CFG_PLAYER_PARENT_OBJECT, this});
    if (m_logLevel > 0)
        component->SetConfig({QM2_CFG_SPLITER_LOG_OUTPUT_LEVEL, m_logLevel});
    m_settings.applyTo(*component);

    // After a failure the component stays in the member until the next Open or Close.
    if (component->Open(url) != QM2_OK)
        return false;
    PlatLogPrint("CStrovia(%p)::Open, out.", this);
    return true;
}

bool CStrovia::Play() {
    if (!m_pEnginePlayer)
        return false;
    const QM2Result result = m_pEnginePlayer->Play();
    m_pEnginePlayer->SetConfig({QM2_CFG_PLAYER_MODE, m_playerMode}); // Play resets it.
    return result == QM2_OK;
}

bool CStrovia::Stop(bool fromClose) {
    // Playback has already stopped, so the stopped status is produced here, on the caller's
    // thread, instead of asking the engine again. A close skips this and goes on to the component.
    if (m_statuses.hasStopped() && !fromClose) {
        m_statuses.PlaybackCB({.dwStatus = QM2_STATE_PLAYER_STOPPED}, player());
        return true;
    }
    if (!m_pEnginePlayer)
        return false;
    m_pEnginePlayer->SetConfig({QM2_CFG_DISPLAY_STATUS, false});
    m_settings.forgetOnStop();
    return m_pEnginePlayer->Stop() == QM2_OK;
}

bool CStrovia::Close() {
    m_settings.forgetOnClose();
    // Taken out of the member first, so the component is released when this method returns,
    // whatever its Close gives.
    const auto component = std::move(m_pEnginePlayer);
    return component && component->Close() == QM2_OK;
}

bool CStrovia::SetConfig(const QM2Setting& setting) {
    if (setting.id() == QM2_CFG_DISPLAY_FE_CURRENTSTATUS)
        PlatLogPrint("VantoriMediaPlayer set QM2_CFG_DISPLAY_FE_CURRENTSTATUS pValue = %p",
                     static_cast<const void*>(&setting.get(QM2_CFG_DISPLAY_FE_CURRENTSTATUS)));
    // Kept before the check for a component, so that a setting made with nothing open still
    // reaches the next one although the result is false.
    m_settings.keep(setting);
    m_statuses.noteSetting(setting);
    return m_pEnginePlayer && m_pEnginePlayer->SetConfig(setting) == QM2_OK;
}

bool CStrovia::GetConfig(const QM2Query& query) {
    if (!m_pEnginePlayer)
        return false;
    if (query.id() != QM2_CFG_COMMON_DATA_COLLECT_FIRST_VIDEO_TIME)
        return m_pEnginePlayer->GetConfig(query) == QM2_OK;

    // This value comes from the translator and not from the engine. Until a time is known, the
    // query is left unanswered and the result is false.
    const auto time = m_statuses.firstVideoTime();
    if (time) {
        PlatLogPrint("CStrovia(%p)::GetConfig m_dwFirstVideoTime: %d ", this, *time);
        query.answer(QM2_CFG_COMMON_DATA_COLLECT_FIRST_VIDEO_TIME, static_cast<std::uint32_t>(*time));
    }
    return time.has_value();
}

void CStrovia::SetPlayerMode(QM2PlayerMode mode) {
    // Kept as well as sent, because Play sends it once more.
    m_playerMode = mode;
    if (m_pEnginePlayer)
        m_pEnginePlayer->SetConfig({QM2_CFG_PLAYER_MODE, mode});
}

bool CStrovia::StartRecord(const std::string& path) {
    if (!m_pEnginePlayer)
        return false;
    // Registered before the recording starts, so that its first event is not missed, and each time
    // anew, because every Open makes another component.
    m_pEnginePlayer->RegisterRecordCallback([this](const QM2RecordEvent& event) { MP4RecordCBEx(event); });
    return m_pEnginePlayer->StartRecord(path) == QM2_OK;
}

void CStrovia::MP4RecordCBEx(const QM2RecordEvent& event) {
    MP4RECORDINFO notice;
    // Length events store the running time, and the closing event takes it and sets it back to 0.
    // After lengths of 1000 and 2000, Finished reports 2000 with the path, and the next recording
    // counts from 0 again.
    if (event.type == QM2RecordEvent::Length)
        notice.recordTimeMs = m_recordTimeMs = event.lengthMs;
    if (event.type == QM2RecordEvent::Finished)
        notice = {m_recordTimeMs.exchange(0), event.path};
    if (event.type == QM2RecordEvent::Failed)
        notice = {m_recordTimeMs.exchange(0), event.path, true};
    if (event.type == QM2RecordEvent::Started)
        notice.started = true;
    if (m_onRecord)
        m_onRecord(notice);
    PlatLogPrint("CStrovia(%p)::MP4RecordCBEx back", this);
}
