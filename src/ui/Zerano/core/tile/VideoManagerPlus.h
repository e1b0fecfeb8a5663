#pragma once

#include "VideoSetting.h"
#include "src/ui/Zerano/devices/DeviceInfo.h"

#include <QObject>
#include <QVariant>
#include <QtGui/qwindowdefs.h>

#include <memory>

class TileContext;

/// Drives the player of one video tile. ZrCore owns them all and decides what each one shows.
///
/// Any thread may call any operation. One with a `wait` flag is queued on the tile's own thread, where they run in
/// order, and with `wait` returns only when it has run; the GUI thread never passes true. Outcomes arrive as signals,
/// emitted on the tile's threads.
class VideoManagerPlus : public QObject {
    Q_OBJECT

public:
    /// `context` outlives the tile.
    VideoManagerPlus(int playerIndex, const TileContext& context, QObject* parent = nullptr);
    /// Runs what is still queued, then stops the player.
    ~VideoManagerPlus() override;

    /// Checks the device and makes it the tile's. `isLive` also refuses a camera that is offline or switched off;
    /// `sessionSuffix` gives the tile a stream session apart from other views of the device. With `wait` the result is
    /// 0 or the reason that the tile shows; without, 0.
    ZrStatus AttachDevice(const QString& deviceId, bool isLive, bool wait, const QString& sessionSuffix = {});
    /// Stops and forgets the device. A playing GB28181 device leaves its last picture as its thumbnail, which
    /// `saveGbThumbnail` announces.
    void DetachDevice(bool notify, bool saveGbThumbnail, bool wait);
    /// Starts the live view; `checkDevice` first repeats the checks of a live attach.
    void Play(bool wait, bool checkDevice);
    /// Ends the play and keeps the device.
    void Stop(bool notify, bool wait);
    /// Shows "loading" at once, then checks the device and plays again where the tile was.
    void RetryPlay(bool wait);
    /// Stores and emits the status on the caller's thread.
    void SetPlayStatus(PLAY_STATUS_E status, const QVariant& reason = {});
    void SetPlayWnd(WId window);
    void SetFromLanList(bool fromLanList);
    /// Returns when everything queued so far has run.
    void WaitForQueued();

    /// Queued. Sets the range that Seek() plays within, in ms since the epoch, and clears the mute flag.
    void SetPlaybackInfo(ZrInt64 start, ZrInt64 end);
    /// Plays from `time`; without `inRecord` the tile reports that nothing was recorded there.
    void Seek(ZrInt64 time, bool inRecord, bool wait);
    /// Queued. Plays nothing and shows why; a retry then starts without a position.
    void FailWithoutPosition(ZrStatus reason);
    /// Attaches the device and plays one recorded range of it, as one queued operation.
    void PlayClip(const QString& deviceId, const QString& sessionSuffix, ZrInt64 start, ZrInt64 end);
    void Pause();
    void ResumePlay();
    /// Redraws the last picture of a paused or buffering tile.
    void RefreshDisplay(bool wait);
    void SetPlaybackSpeed(VIDEO_SPEED speed, bool wait);
    void SetVideoTimeLine(VIEW_TIMELINE_TYPE_E type, bool wait);

    void Snapshot(const QString& filePath, bool wait);
    void StartRecord(bool wait);
    void StopRecord(bool wait);
    void StartTalk(bool wait);
    void StopTalk(bool wait);
    void DownloadVideo(ZrInt64 start, ZrInt64 end, bool wait);
    void StopDownloadVideo(bool wait);

    void SetMute(bool mute, bool wait);
    /// Also unmutes.
    void SetVolume(int volume, bool wait);
    void SetVideoQuality(VIDEO_QUALITY quality, bool wait);
    /// In a grid that plays SD by itself, a tile zoomed to the whole area plays HD.
    void AutoSwitchVideoQuality(bool zoomed);
    void ChangePtz(PTZ_DIRECTION direction, bool pressed, bool wait);

    // Notes of what changed elsewhere; the stream is not touched.
    void UpdateVideoQuality(bool hd);
    void UpdateDeviceName(const QString& name);
    void SetDeviceDeleted(bool deleted);

    ZR_DEVICE_INFO GetDeviceInfo() const;
    VIDEO_SETTING GetVideoSetting() const;
    int GetPlayerIndex() const;
    /// Empty without a device.
    QString GetDeviceId() const { return QString::fromStdString(GetDeviceInfo().deviceId); }
    /// The address of a camera played from the LAN list, the name of any other.
    QString GetDeviceName() const;
    /// The timeline that the device is played back from; 0 when it has none.
    VIEW_TIMELINE_TYPE_E GetTimeLineType() const;
    /// East of Greenwich, to the minute of the device's time zone.
    int GetUtcOffsetSeconds() const { return GetDeviceInfo().utcOffsetSeconds; }
    int GetIDVRDays() const { return GetDeviceInfo().iDVRDays; }
    ZrInt64 GetRecordSeconds() const;
    /// The position in ms since the epoch; 0 or less when nothing plays.
    ZrInt64 GetPlayTime() const;
    PLAY_STATUS_E GetPlayStatus() const { return GetVideoSetting().playStatus; }
    VIDEO_QUALITY GetVideoQuality() const { return GetVideoSetting().videoQuality; }

    /// The tile has a device, whatever became of its play.
    bool IsPlaying() const { return GetPlayStatus() != PLAY_STATUS_NONE; }
    bool IsMute() const { return GetVideoSetting().isMute; }
    bool IsRecording() const { return GetVideoSetting().isRecording; }
    bool IsTalking() const { return GetVideoSetting().isTalking; }
    bool IsDownloading() const { return GetVideoSetting().isDownloading; }
    bool IsFromLanList() const;
    bool IsGbDevice() const { return GetDeviceInfo().isGbDevice; }
    bool IsApMode() const { return GetDeviceInfo().fromAp; }
    bool IsDeviceDeleted() const { return GetDeviceInfo().isDeleted; }
    bool IsSupportTalk() const { return GetDeviceInfo().isSupportTalk; }
    bool IsSupportFullDuplexTalk() const { return GetDeviceInfo().isSupportfullDuplexAudioTalk; }
    bool IsSupportSdCard() const { return GetDeviceInfo().supportSdCard; }
    /// The device's cloud events may be opened: it has the service, and no tour runs.
    bool IsFullRelayEnable() const;
    /// The device's settings may be opened.
    bool CheckSettingEnable() const;
    bool IsCloudPlayback() const;
    bool CanSwitchVideoQuality() const;

signals:
    /// With PLAY_STATUS_FAILED, `reason` holds the error code as an int.
    void signalUIPlayStatusChange(PLAY_STATUS_E status, const QVariant& reason);
    /// A recording that ended by itself (`kErrorDiskFull`, `kErrorRecordNotWritten`) gives in place of the folder the
    /// file that keeps what was written, or nothing.
    void signalUIPlayRecord(ZrBoolean start, ZrStatus status, const QString& folder);
    void signalUIChangeTimelineTime(ZrInt64 time);
    /// The chosen day has no recording; `dayStart` is its first millisecond.
    void signalUIChangeTimelineDate(ZrInt64 dayStart);
    void signalUIPlayTalk(ZrBoolean start, ZrStatus status);
    void signalUIMuteChange(ZrBoolean mute);
    void signalUIDownloadVideoStatusChange(ZrBoolean start, ZrStatus status);
    void signalUIDownloadVideoError(ZrStatus status);
    void signalUIProgressChange(ZrUInt32 percent);
    void signalAddGbDeviceThumbnail(const QString& deviceId);
    void signalGetDefaultAudioDevice();
    void signalUpdateRecordTimeSec(ZrInt64 seconds);

    /// A playback was retried that never got as far as a recording; its day must be loaded first.
    void signalRetryWithoutPosition();

    // ZrCore passes these on under the same names.
    void signalScreenShotFinish(ZrStatus status, const QString& path);
    void signalUIOpenAlreadySaveFile(const QString& folder, const QString& thumbnailPath);
    void signalUIOpenDownloadAlreadySaveFile(const QString& folder);

private:
    struct Parts;
    std::unique_ptr<Parts> m_parts;
};
