/*
 * Turns calls from any thread into tasks on one tile's queue, where the parts that play, control
 * and record do the work. Operations that change the stream pass through Parts::queue(), which
 * either waits for the task or returns at once. Getters and simple notes skip the queue and use
 * the tile's shared data directly, so they can see a state that queued operations are about to
 * change. Results come back as signals, apart from the status that a waiting attach returns.
 */
#include "VideoManagerPlus.h"

#include "DeviceCheck.h"
#include "Tile.h"
#include "TileActivities.h"
#include "TileControls.h"
#include "TilePlay.h"
#include "src/core/ZrSettingsHub/PlayerConfig.h"
#include "src/net/UserSession.h"

// The tile is declared first because the other parts keep references to it; `play` comes last
// because it also refers to `activities`. Members are destroyed in reverse, so no part outlives
// what it uses.
struct VideoManagerPlus::Parts {
    Parts(VideoManagerPlus& owner, const TileContext& context, int playerIndex) : tile(owner, context, playerIndex) {}

    /// Queues an operation of one of the parts below.
    template <typename Part, typename... Parameters, typename... Arguments>
    void queue(bool wait, Part& part, void (Part::*operation)(Parameters...), Arguments... arguments) {
        // The part is captured by reference and the arguments by value: the task may run after the
        // caller has returned, but not after the parts are gone, as the destructor drains the
        // queue.
        queue(wait, [&part, operation, arguments...] { (part.*operation)(arguments...); });
    }

    void queue(bool wait, TaskPool::Task task) { wait ? tile.queue.run(task) : tile.queue.post(std::move(task)); }

    Tile tile;
    TileControls controls{tile};
    TileActivities activities{tile};
    TilePlay play{tile, activities};
};

VideoManagerPlus::VideoManagerPlus(int playerIndex, const TileContext& context, QObject* parent)
    : QObject(parent), m_parts(std::make_unique<Parts>(*this, context, playerIndex)) {
    // Gives the tile the computer's own UTC offset to report while it has no device yet.
    m_parts->tile.data.with([](TileData& data) { data.device.utcOffsetSeconds = zr::localUtcOffsetSeconds(); });
}

VideoManagerPlus::~VideoManagerPlus() {
    // Waits first so that IsPlaying() sees the outcome of an attach or detach that was still
    // queued.
    m_parts->tile.queue.waitUntilIdle();
    if (IsPlaying())
        DetachDevice(false, false, false);
    // The detach was queued without waiting and uses m_parts, so it has to finish before the
    // members are destroyed.
    m_parts->tile.queue.waitUntilIdle();
}

ZrStatus VideoManagerPlus::AttachDevice(const QString& deviceId, bool isLive, bool wait, const QString& sessionSuffix) {
    // Shared with the task, because without `wait` this function returns before the task writes
    // its result; a local variable would be gone by then.
    const auto status = std::make_shared<ZrStatus>(zr::kStatusOk);
    m_parts->queue(wait, [this, status, isLive, id = deviceId.toStdString(), suffix = sessionSuffix.toStdString()] {
        *status = m_parts->play.attach(id, isLive, suffix);
    });
    // Without `wait` the task may be writing the status at this moment, so it is not read.
    return wait ? *status : zr::kStatusOk;
}

void VideoManagerPlus::DetachDevice(bool notify, bool saveGbThumbnail, bool wait) {
    m_parts->queue(wait, m_parts->play, &TilePlay::detach, notify, saveGbThumbnail);
}

void VideoManagerPlus::Play(bool wait, bool checkDevice) {
    m_parts->queue(wait, m_parts->play, &TilePlay::play, checkDevice);
}

void VideoManagerPlus::Stop(bool notify, bool wait) {
    m_parts->queue(wait, m_parts->play, &TilePlay::stop, notify);
}

// The status changes on the caller's thread, ahead of whatever is still queued, so "loading" shows
// even while an earlier operation runs. A tile without a device is left alone and queues nothing.
void VideoManagerPlus::RetryPlay(bool wait) {
    const bool hasDevice = m_parts->tile.data.with([](TileData& data) {
        if (data.setting.playStatus == PLAY_STATUS_NONE)
            return false;
        data.setting.playStatus = PLAY_STATUS_LOADING;
        return true;
    });
    if (!hasDevice)
        return;
    emit signalUIPlayStatusChange(PLAY_STATUS_LOADING, {});
    m_parts->queue(wait, m_parts->play, &TilePlay::retry);
}

// A failed or finished status also ends the running activities, but that is only queued: the
// status is announced without waiting for it.
void VideoManagerPlus::SetPlayStatus(PLAY_STATUS_E status, const QVariant& reason) {
    if (status == PLAY_STATUS_FAILED || status == PLAY_STATUS_FINISHED)
        m_parts->queue(false, m_parts->play, &TilePlay::stopAllOperations);
    m_parts->tile.announce(status, reason);
}

void VideoManagerPlus::SetPlayWnd(WId window) {
    m_parts->tile.set(&TileData::window, window);
}

void VideoManagerPlus::SetFromLanList(bool fromLanList) {
    m_parts->tile.set(&TileData::fromLanList, fromLanList);
}

// The queue runs in order, so waiting for an empty task means waiting for those before it.
void VideoManagerPlus::WaitForQueued() {
    m_parts->queue(true, [] {});
}

void VideoManagerPlus::SetPlaybackInfo(ZrInt64 start, ZrInt64 end) {
    m_parts->queue(false, m_parts->play, &TilePlay::setRange, start, end);
}

void VideoManagerPlus::Seek(ZrInt64 time, bool inRecord, bool wait) {
    m_parts->queue(wait, m_parts->play, &TilePlay::seek, time, inRecord);
}

void VideoManagerPlus::FailWithoutPosition(ZrStatus reason) {
    m_parts->queue(false, m_parts->play, &TilePlay::failWithoutPosition, reason);
}

// Everything runs inside one task, so an operation queued by another thread cannot slip in between
// the attach and the seek.
void VideoManagerPlus::PlayClip(const QString& deviceId, const QString& sessionSuffix, ZrInt64 start, ZrInt64 end) {
    m_parts->queue(false, [=, this] {
        SetFromLanList(false);
        // Attaches with `wait` although already on the tile's thread, because the status decides
        // below whether to seek.
        const ZrStatus status = AttachDevice(deviceId, false, true, sessionSuffix);
        // Also after a refusal, so that a retry finds the clip.
        m_parts->play.setRange(start, end);
        // Stored even when nothing plays, so that the position belongs to this clip and not to the
        // one before.
        m_parts->tile.set(&TileData::position, start);
        if (status == zr::kStatusOk)
            m_parts->play.seek(start, true);
    });
}

void VideoManagerPlus::Pause() {
    m_parts->queue(false, m_parts->play, &TilePlay::pause);
}

void VideoManagerPlus::ResumePlay() {
    m_parts->queue(false, m_parts->play, &TilePlay::resume);
}

// The status is checked when the call is made, not when the task runs; in other states nothing is
// queued.
void VideoManagerPlus::RefreshDisplay(bool wait) {
    if (const PLAY_STATUS_E status = GetPlayStatus(); status == PLAY_STATUS_PAUSED || status == PLAY_STATUS_BUFFERING)
        m_parts->queue(wait, m_parts->controls, &TileControls::refreshDisplay);
}

void VideoManagerPlus::SetPlaybackSpeed(VIDEO_SPEED speed, bool wait) {
    m_parts->queue(wait, m_parts->controls, &TileControls::setSpeed, speed);
}

void VideoManagerPlus::SetVideoTimeLine(VIEW_TIMELINE_TYPE_E type, bool wait) {
    m_parts->queue(wait, m_parts->controls, &TileControls::setTimeline, type);
}

// The signal is emitted whether or not the snapshot succeeded, with the status telling which.
void VideoManagerPlus::Snapshot(const QString& filePath, bool wait) {
    m_parts->queue(wait, [=, this] { emit signalScreenShotFinish(m_parts->activities.snapshot(filePath), filePath); });
}

void VideoManagerPlus::StartRecord(bool wait) {
    m_parts->queue(wait, m_parts->activities, &TileActivities::startRecord);
}

void VideoManagerPlus::StopRecord(bool wait) {
    m_parts->queue(wait, m_parts->activities, &TileActivities::stopRecord, TileActivities::Saved::Announce);
}

void VideoManagerPlus::StartTalk(bool wait) {
    m_parts->queue(wait, m_parts->activities, &TileActivities::startTalk);
}

void VideoManagerPlus::StopTalk(bool wait) {
    m_parts->queue(wait, m_parts->activities, &TileActivities::stopTalk);
}

void VideoManagerPlus::DownloadVideo(ZrInt64 start, ZrInt64 end, bool wait) {
    m_parts->queue(wait, m_parts->activities, &TileActivities::startDownload, start, end);
}

void VideoManagerPlus::StopDownloadVideo(bool wait) {
    m_parts->queue(wait, m_parts->activities, &TileActivities::stopDownload, TileActivities::Saved::Announce);
}

void VideoManagerPlus::SetMute(bool mute, bool wait) {
    m_parts->queue(wait, m_parts->controls, &TileControls::setMute, mute);
}

void VideoManagerPlus::SetVolume(int volume, bool wait) {
    m_parts->queue(wait, m_parts->controls, &TileControls::setVolume, volume);
}

void VideoManagerPlus::SetVideoQuality(VIDEO_QUALITY quality, bool wait) {
    // Runs at once on the caller's thread, so the wanted quality is noted before operations still
    // in the queue have run; the switch itself takes its turn.
    m_parts->controls.wantQuality(quality);
    m_parts->queue(wait, m_parts->controls, &TileControls::setQuality, quality);
}

// Acts only above the limit, the grids where TilePlay::onRenderingStart() chooses SD. If the limit
// were 4, a mode of 9 would switch with the zoom, while a mode of 4 already plays HD and is left
// alone.
void VideoManagerPlus::AutoSwitchVideoQuality(bool zoomed) {
    if (zr::CheckAutoHDSD() &&
        std::cmp_greater(+m_parts->tile.context.GetCurrentSplitScreenMode(), zr::GetSplitModeToHDSD()))
        SetVideoQuality(zoomed ? VIDEO_QUALITY_HD : VIDEO_QUALITY_SD, false);
}

void VideoManagerPlus::ChangePtz(PTZ_DIRECTION direction, bool pressed, bool wait) {
    m_parts->queue(wait, m_parts->controls, &TileControls::changePtz, direction, pressed);
}

void VideoManagerPlus::UpdateVideoQuality(bool hd) {
    m_parts->tile.set(&VIDEO_SETTING::videoQuality, hd ? VIDEO_QUALITY_HD : VIDEO_QUALITY_SD);
}

// The name is stored under the device's id and not in the tile; GetDeviceName() looks it up there
// again.
void VideoManagerPlus::UpdateDeviceName(const QString& name) {
    SetDeviceName(GetDeviceInfo().deviceId, name.toStdString());
}

// Deleting also clears the token. Passing false later lowers the flag but does not bring the token
// back, so CheckSettingEnable() stays false until the tile's device data is filled anew.
void VideoManagerPlus::SetDeviceDeleted(bool deleted) {
    m_parts->tile.data.with([deleted](TileData& data) {
        data.device.isDeleted = deleted;
        if (deleted)
            data.device.token.clear();
    });
}

ZR_DEVICE_INFO VideoManagerPlus::GetDeviceInfo() const {
    return m_parts->tile.device();
}

VIDEO_SETTING VideoManagerPlus::GetVideoSetting() const {
    return m_parts->tile.setting();
}

int VideoManagerPlus::GetPlayerIndex() const {
    return m_parts->tile.index;
}

QString VideoManagerPlus::GetDeviceName() const {
    // One copy serves both the test and the name, so they describe the same device even if another
    // is attached meanwhile.
    const ZR_DEVICE_INFO device = GetDeviceInfo();
    return QString::fromStdString(device.fromAp ? device.apIP : ::GetDeviceName(device.deviceId));
}

VIEW_TIMELINE_TYPE_E VideoManagerPlus::GetTimeLineType() const {
    return m_parts->tile.get(&TileData::timelineType);
}

ZrInt64 VideoManagerPlus::GetRecordSeconds() const {
    return m_parts->tile.get(&TileData::recordSeconds);
}

// Asks the player itself, not the position stored by the ticker, so it also answers while the
// ticker is stopped.
ZrInt64 VideoManagerPlus::GetPlayTime() const {
    return zr::GetPlayPosition(m_parts->tile.controller());
}

bool VideoManagerPlus::IsFromLanList() const {
    return m_parts->tile.get(&TileData::fromLanList);
}

bool VideoManagerPlus::IsFullRelayEnable() const {
    const ZR_DEVICE_INFO device = GetDeviceInfo();
    return !m_parts->tile.context.IsDevicePolling() && device.isSupportFullRelay && !device.fromAp;
}

// A missing token is enough to refuse, even when the device is not marked as deleted.
bool VideoManagerPlus::CheckSettingEnable() const {
    const ZR_DEVICE_INFO device = GetDeviceInfo();
    return !device.isGbDevice && !device.token.empty() && !device.isDeleted && !IsFromLanList();
}

bool VideoManagerPlus::IsCloudPlayback() const {
    return m_parts->tile.context.GetCurrentVideoMode() == VIDEO_MODE_PLAYBACK &&
           GetTimeLineType() == VIEW_TIMELINE_SERVER;
}

// With automatic quality the size of the grid decides, so there is no choice to offer.
bool VideoManagerPlus::CanSwitchVideoQuality() const {
    return !zr::CheckAutoHDSD() && !IsGbDevice() && m_parts->tile.context.GetCurrentVideoMode() == VIDEO_MODE_LIVE;
}
