// ZrCore's view state, the playback day, and the controls of the current tile.

#include "ZrCore.h"
#include "base/Files.h"
#include "src/core/ZrSettingsHub/LocalConfig.h"
#include "src/ui/Zerano/core/alarms/AlarmCloud.h"
#include "src/ui/Zerano/core/play/CoreParts.h"
#include "src/ui/Zerano/core/support/FileBrowser.h"
#include "src/ui/Zerano/models/CoreLog.h"

#include <QDir>

#include <algorithm>

bool ZrCore::CheckAndNotifyUIVideoModeChange(VIDEO_MODE mode, VIEW_TIMELINE_TYPE_E timelineType) {
    return m_parts->modes.enter(mode, timelineType);
}

void ZrCore::slotChangeVideoMode(VIDEO_MODE aVideoMode, VIEW_TIMELINE_TYPE_E aTimeLineType) {
    kLog.info("slotChangeVideoMode:{} aTimeLineType: {}", +aVideoMode, +aTimeLineType);
    m_parts->modes.switchTo(aVideoMode, aTimeLineType);
}

VIDEO_MODE ZrCore::GetCurrentVideoMode() const {
    return m_parts->stage.mode;
}

void ZrCore::SetCurrentSplitScreenMode(int mode) {
    kLog.info("SetCurrentSplitScreenMode mode:{}", mode);
    m_parts->modes.setGridSide(mode);
}

SPLIT_SCREEN_MODE ZrCore::GetCurrentSplitScreenMode() const {
    return m_parts->stage.side;
}

void ZrCore::SetCurrentVideoIndex(int index) {
    kLog.info("SetCurrentVideoIndex index:{},curIndex:{}", index, GetCurrentVideoIndex());
    if (GetVideoManager(index) && !IsCurrentVideoIndex(index))
        m_parts->stage.select(index);
}

int ZrCore::GetCurrentVideoIndex() const {
    return m_parts->stage.selected;
}

void ZrCore::SetOsdVisible(bool visible) {
    m_bOsdVisible = visible;
    emit signalSetOsdVisible(visible);
}

VideoManagerPlus* ZrCore::GetCurrentVideoManager() const {
    return &m_parts->stage.current();
}

VideoManagerPlus* ZrCore::GetVideoManager(int index) const {
    return m_parts->stage.live(index);
}

VideoManagerPlus* ZrCore::GetPlaybackVideoManager() const {
    return &m_parts->stage.playback;
}

VideoManagerPlus* ZrCore::GetEventListVideoManager() const {
    return &m_parts->stage.eventList;
}

VideoManagerPlus* ZrCore::GetWebVideoManager(int index) const {
    return m_parts->stage.web(index);
}

void ZrCore::SetLivePlayWnd(int index, WId window) {
    if (VideoManagerPlus* tile = GetVideoManager(index))
        tile->SetPlayWnd(window);
}

void ZrCore::SetPlaybackPlayWnd(WId window) {
    m_parts->stage.playback.SetPlayWnd(window);
}

void ZrCore::SetEventListPlayWnd(WId window) {
    m_parts->stage.eventList.SetPlayWnd(window);
}

void ZrCore::SetWebVideoPlayWnd(int index, WId window) {
    if (VideoManagerPlus* tile = GetWebVideoManager(index))
        tile->SetPlayWnd(window);
}

void ZrCore::SetCurrentPlaybackDateAsync(const QDateTime& date) {
    kLog.info("SetCurrentPlaybackDateAsync,date:{}", date.toString("yyyy-MM-dd HH:mm:ss"));
    m_parts->playback.loadDayAsync(date.date());
}

void ZrCore::SetCurrentPlaybackDateSync(const QDateTime& date) {
    m_parts->playback.loadDay(date.date());
}

int ZrCore::SetCurrentPlaybackTime(ZrInt64 aTime, bool bEventPlay) {
    kLog.info("SetCurrentPlaybackTime aTime:{},bEventPlay:{}", aTime, bEventPlay);
    m_parts->playback.seek(aTime, bEventPlay);
    return 0;
}

bool ZrCore::CheckVideoRecordExist(ZrInt64 startTime, ZrInt64 endTime) {
    return m_parts->playback.hasRecordingAt(startTime, endTime);
}

int ZrCore::FindSectionIndex(ZrInt64 time) const {
    return m_parts->playback.day().with([=](const RecordedDay& day) { return day.indexAt(time); });
}

bool ZrCore::IsTimeInSectionIndex(int index, ZrInt64 time) const {
    return m_parts->playback.day().with([=](const RecordedDay& day) { return day.contains(index, time); });
}

ZrInt64 ZrCore::GetSectionGap(int index) const {
    return m_parts->playback.day().with([=](const RecordedDay& day) { return day.gapAfter(index); });
}

ZrInt64 ZrCore::GetLatestSectionStart() const {
    return m_parts->playback.day().with(std::mem_fn(&RecordedDay::latest)).startTime;
}

ZrInt64 ZrCore::GetLatestSectionEnd() const {
    return m_parts->playback.day().with(std::mem_fn(&RecordedDay::latest)).endTime;
}

int ZrCore::RequestRegionList(const QString& deviceId, iot::api::RegionListResp* resp) {
    return zr::alarms::requestRegions(deviceId.toStdString(), *resp);
}

int ZrCore::RequetEventList(const QString& url, iot::api::SectionEventListReq* req, iot::api::EventListResp* resp) {
    return zr::alarms::requestEvents(url.toStdString(), *req, *resp);
}

void ZrCore::slotScreenShot() {
    kLog.info("slotScreenShot");
    VideoManagerPlus& tile = m_parts->stage.current();
    const QString name = QStringLiteral("%1-%2.jpg")
                             .arg(QString::fromStdString(zr::safeFileName(tile.GetDeviceInfo().deviceId)),
                                  QDateTime::currentDateTime().toString("yyyy_MM_dd-HH_mm_ss_zzz"));
    tile.Snapshot(QDir(QString::fromStdString(localConfigInstance()->GetCapturePath())).filePath(name), false);
}

void ZrCore::OpenFilePath(const QString& path) {
    kLog.info("OpenFilePath:{}", path);
    m_parts->errands.post(
        [this, path] { zr::showInFileBrowser(path, this, [this, path] { emit signalUIOpenFileFailed(path); }); });
}

int ZrCore::RequestScreenRecord(bool aRecordFlag) {
    kLog.info("RequestScreenRecord,aRecordFlag:{}", aRecordFlag);
    m_parts->solo.record(aRecordFlag);
    return 0;
}

void ZrCore::slotCall(bool aCallFlag) {
    kLog.info("slotCall,callFlag:{}", aCallFlag);
    m_parts->solo.talk(aCallFlag);
}

void ZrCore::slotChangeVolume(int VolumeNum) {
    kLog.info("slotChangeVolume,volumeNum:{}", VolumeNum);
    m_parts->solo.setVolume(VolumeNum);
}

void ZrCore::slotMuteStateChange(int aIndex, bool aMute) {
    kLog.info("slotMuteStateChange,index:{},mute:{}", aIndex, aMute);
    m_parts->solo.setMute(aIndex, aMute);
}

void ZrCore::slotPlayStateChange(bool aPlayFlag) {
    kLog.info("slotPlayStateChange,playFlag:{}", aPlayFlag);
    aPlayFlag ? m_parts->stage.playback.ResumePlay() : m_parts->stage.playback.Pause();
}

void ZrCore::slotChangeVideoQuality(VIDEO_QUALITY aQuality) {
    kLog.info("slotChangeVideoQuality,quality:{}", +aQuality);
    m_parts->stage.selectedLive().SetVideoQuality(aQuality, false);
}

void ZrCore::slotChangeVideoTimeLine(VIEW_TIMELINE_TYPE_E aQuality) {
    kLog.info("slotChangeVideoTimeLine,timeLine:{}", +aQuality);
    m_parts->stage.selectedLive().SetVideoTimeLine(aQuality, false);
}

void ZrCore::slotChangeVideoSpeed(VIDEO_SPEED aVideoSpeed) {
    kLog.info("slotChangeVideoSpeed,videoSpeed:{}", +aVideoSpeed);
    m_parts->stage.playback.SetPlaybackSpeed(aVideoSpeed, false);
}

void ZrCore::slotChangeEventVideoSpeed(int videoSpeed) {
    kLog.info("slotChangeEventVideoSpeed,videoSpeed:{}", videoSpeed);
    m_parts->stage.eventList.SetPlaybackSpeed(static_cast<VIDEO_SPEED>(videoSpeed), false);
}

void ZrCore::slotChangePtz(PTZ_DIRECTION aDirection, bool aPressed) {
    kLog.info("slotChangePtz,direction:{},pressed:{}", +aDirection, aPressed);
    m_parts->stage.selectedLive().ChangePtz(aDirection, aPressed, false);
}

void ZrCore::slotDeviceNameChange(const QString& strDeviceId, const QString& strDeviceName) {
    const std::vector<VideoManagerPlus*> tiles = m_parts->stage.liveTiles();
    const auto showing = std::ranges::find(tiles, strDeviceId, &VideoManagerPlus::GetDeviceId);
    if (showing == tiles.end())
        return;
    (*showing)->UpdateDeviceName(strDeviceName);
    if (GetCurrentDeviceId() == strDeviceId)
        emit signalDeviceNameChange(strDeviceName);
}

void ZrCore::UpdateDeviceVideoQuality(const QString& deviceId, bool hd) {
    const std::optional<int> index = m_parts->stage.placeOf(deviceId);
    if (!index)
        return;
    m_parts->stage.live(*index)->UpdateVideoQuality(hd);
    if (IsCurrentVideoIndex(*index))
        emit signalChangeVideoQuality(hd);
}
