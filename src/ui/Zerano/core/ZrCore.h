#pragma once

#include "src/proto/api/Messages.h"
#include "src/ui/Zerano/core/support/Guarded.h"
#include "src/ui/Zerano/core/support/TaskPool.h"
#include "src/ui/Zerano/core/tile/TileContext.h"
#include "src/ui/Zerano/core/tile/VideoManagerPlus.h"

#include <QDateTime>
#include <QStringList>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

/// What the service prescribes for this client.
struct ClientConfig {
    int playerIdleTime = 0; ///< Seconds minimised after which all video is suspended.
    QString operationGuideUrl;
    int exceededPlayTimeLimt = 0;
};

/// The controller of everything the client plays: sixteen live tiles, the playback tile, the event-list tile and two
/// web-page tiles. It decides which tile shows which device, runs the polling tour, reacts to camera notices and passes
/// the current tile's news on as its own signals.
///
/// Called on the GUI thread unless noted, between Initialize() and UnIntialize(). No operation waits for a tile or the
/// network unless it says so; most signals come from worker threads.
class ZrCore : public QObject, public TileContext {
    Q_OBJECT

public:
    static ZrCore* Instance();
    ~ZrCore() override;

    /// Creates the tiles and starts the connectivity watcher.
    void Initialize();
    /// Empties the tiles, drops every session and lets all work run out. The tiles stay, so that the windows, which
    /// must outlive their plays, can go afterwards.
    void UnIntialize();
    /// Detaches every tile, tears the player set-up down, then emits signalLogout().
    void RequestLogout();

    // Attaching. The live forms return to live view first.

    /// Puts the device into the current live tile and moves the selection to the next free one.
    void AttachDeviceAsync(const QString& deviceId, bool fromLanList);
    /// Fills the free visible tiles with the devices, in order.
    void AttachDeviceList(const std::vector<QString>& deviceIds);
    /// Switches to playback and plays the device's latest recording of today.
    void AttachDeviceToPlayBack(const QString& deviceId);
    /// Plays one recorded range (ms since the epoch) in the event-list tile.
    void AttachEventListDevice(const QString& deviceId, ZrInt64 startTime, ZrInt64 endTime);
    /// Attaches to web-page tile 0 or 1; the page starts it through GetWebVideoManager().
    void AttachRealPlayDevice(int index, const QString& deviceId);
    /// Checks the credentials on the camera and attaches it; ends in sginallUILanDeviceVerifyResult() with the number
    /// of the check that it returns, since the answers of checks that overlap may come in any order.
    quint64 CheckAndAttachLanDevice(const QString& ip, const QString& userName, const QString& password,
                                    const QString& deviceId);
    /// Stops the live tile of a device; false when no tile was given it.
    bool slotStopVideo(const QString& deviceId);
    void SuspendAllVideo();
    void RestoreAllVideo();

    // The polling tour; intervals in seconds.

    void StartDevicePoll(int pollInterval, const std::vector<QString>& deviceIds, bool fromLanList);
    /// Replaces the running tour.
    void StartNewDevicePoll(int pollInterval, const std::vector<QString>& deviceIds, bool fromLanList);
    void StopDevicePoll();
    void StopPollAndAttachDeviceAsync(const QString& deviceId, bool fromLanList);
    bool IsDevicePolling() const override;
    bool IsPollTimerActive() const;
    /// In milliseconds.
    int GetPollInterval() const;

    // The view. The getters may be called from any thread.

    /// Switches the mode alone, without starting or stopping tiles; false when it is the current one.
    bool CheckAndNotifyUIVideoModeChange(VIDEO_MODE mode, VIEW_TIMELINE_TYPE_E timelineType);
    VIDEO_MODE GetCurrentVideoMode() const override;
    /// `mode` is the side of the grid, 1 to 4. Tiles outside the grid play on, hidden.
    void SetCurrentSplitScreenMode(int mode);
    SPLIT_SCREEN_MODE GetCurrentSplitScreenMode() const override;
    void SetCurrentVideoIndex(int index);
    int GetCurrentVideoIndex() const;
    bool IsCurrentVideoIndex(int index) const { return index == GetCurrentVideoIndex(); }
    void SetOsdVisible(bool visible);
    bool GetOsdVisible() const { return m_bOsdVisible; }

    /// The playback tile in playback mode, else the selected live tile.
    VideoManagerPlus* GetCurrentVideoManager() const;
    /// Null for an index outside 0 to 15.
    VideoManagerPlus* GetVideoManager(int index) const;
    VideoManagerPlus* GetPlaybackVideoManager() const;
    VideoManagerPlus* GetEventListVideoManager() const;
    /// Null for an index other than 0 and 1.
    VideoManagerPlus* GetWebVideoManager(int index) const;
    ZR_DEVICE_INFO GetCurrentDeviceInfo() const { return GetCurrentVideoManager()->GetDeviceInfo(); }
    QString GetCurrentDeviceId() const { return GetCurrentVideoManager()->GetDeviceId(); }
    VIDEO_SETTING GetCurrentVideoSetting() const { return GetCurrentVideoManager()->GetVideoSetting(); }

    void SetLivePlayWnd(int index, WId window);
    void SetPlaybackPlayWnd(WId window);
    void SetEventListPlayWnd(WId window);
    void SetWebVideoPlayWnd(int index, WId window);

    // The play limit; any thread.

    /// Stores `count` + 1; a count of 0 or less changes nothing.
    void SetMaxPlayCount(int count);
    int GetMaxPlayCount() const;
    /// The busy live tiles that show another device than `deviceId` (which may be null).
    int GetPlayingCount(const char* deviceId) const;
    bool IsReachMaxPlayCount(const char* deviceId) const override;

    // The playback day; times in ms since the epoch. The queries may be called from any thread.

    /// Loads the calendar day of `date`, in the device's time zone, and plays its latest recording.
    void SetCurrentPlaybackDateAsync(const QDateTime& date);
    /// The same, blocking on the network.
    void SetCurrentPlaybackDateSync(const QDateTime& date);
    /// Seeks the playback or the event-list tile; of a burst of calls for one tile only the last is caught up with.
    int SetCurrentPlaybackTime(ZrInt64 aTime, bool bEventPlay);
    /// Whether the playback device has a recording at either end of a range. Blocks on the network.
    bool CheckVideoRecordExist(ZrInt64 startTime, ZrInt64 endTime);
    bool IsTimeInSection(ZrInt64 time) const { return FindSectionIndex(time) >= 0; }
    int FindSectionIndex(ZrInt64 time) const override;
    bool IsTimeInSectionIndex(int index, ZrInt64 time) const override;
    ZrInt64 GetSectionGap(int index) const override;
    ZrInt64 GetLatestSectionStart() const;
    ZrInt64 GetLatestSectionEnd() const;

    // Cloud requests that block their (worker) thread; 0 is success.

    static int RequestRegionList(const QString& deviceId, iot::api::RegionListResp* resp);
    static int RequetEventList(const QString& url, iot::api::SectionEventListReq* req, iot::api::EventListResp* resp);

    /// Starts or stops recording the current tile; only one live tile records at a time.
    int RequestScreenRecord(bool aRecordFlag);
    void slotChangeEventVideoSpeed(int videoSpeed);
    /// Notes an HD setting that was changed elsewhere. Any thread.
    void UpdateDeviceVideoQuality(const QString& deviceId, bool hd);
    /// Shows a folder, or a file in its folder, in the desktop's file manager; `signalUIOpenFileFailed` follows when
    /// it cannot.
    void OpenFilePath(const QString& path);

    /// Subscribes to the camera notices; call it after every sign-in.
    void UpdateWebsocketCallBack();
    void HandleLanCameraOffline(const QStringList& deviceIds);

    /// False, with signalShowNetworkNotConnect(), when the internet is out of reach.
    bool CheckNetworkConnected();
    /// Fetches the configuration in the background; may be called before Initialize().
    void RequestClientConfig();
    /// Empty until a request has succeeded. Any thread.
    ClientConfig GetClientConfig() const { return m_clientConfig.get(); }
    void NotifyKickout() { emit signalKickout(); }
    void NotifyKickPassModify() { emit signalKickPassModify(); }

signals:
    /// The selection moved or, with both equal, the current tile shows something else.
    void signalCurrentVideoChange(int aPreVideoIndex, int aCurVideoIndex);
    void signalSplitScreenModeChange(SPLIT_SCREEN_MODE aMode);
    void signalHasDevicePlay(bool aHasFlag);
    void signalGetDeviceSpecificRegion(const std::string& aDeviceId, ZrInt64 aStartTime, ZrInt64 aEndTime);
    void signalScreenShotFinish(ZrStatus aStatus, const QString& aPhotoPath);
    void signalGetSectionAndEventListStart();
    /// Both lists newest first.
    void signalGetSectionAndEventListFinish(const std::vector<SPECIFIC_REGION>& aRegionSection,
                                            const std::vector<SPECIFIC_REGION>& aRegionEvent);
    void signalDeviceAlreadyPlayInIndex(int aIndex);
    void signalVideoModeChange(VIDEO_MODE aVideo, VIEW_TIMELINE_TYPE_E aTimeLineType);
    void signalRecordStatusChange(bool aStart, ZrStatus aStatus, const QString& aFilePath, bool aIsCurrent);
    /// The status of the current tile.
    void signalPlayStatusChange(PLAY_STATUS_E aPlayStatus, const QVariant& aReason);
    void signalTalkStatusChange(ZrBoolean aStart, ZrStatus aStatus);
    void signalUIMuteChange(ZrBoolean aMute);
    void signalDeviceAlreadyPlayback();
    /// The current tile's device or state changed: read it again.
    void signalVideoInfoChange();
    void signalEnableModeSwitch(ZrBoolean aEnable);
    void signalAddHistoryRecord(const QString& aDeviceId);
    /// Starts the tour timer; the control bar emits it to continue a paused tour.
    void signalStartDevicePoll();
    /// The control bar emits it to pause the tour.
    void signalPauseDevicePoll();
    void signalPollTimeChanged(ZrUInt32 aPollTime);
    /// 0, or the LAN library's error code, for the check of that number.
    void sginallUILanDeviceVerifyResult(ZrUInt32 aResult, const QString& aDeviceId, quint64 aCheck);
    void signalLogout();
    /// A seek has ended.
    void signalCheckAndSetCurrentPlaybackTime(ZrInt64 aTime, bool bEventPlay);
    void signalAddGbDeviceThumbnail(const QString& aDevId);
    /// A recording was refused because another live tile records.
    void signalUIHasDeviceRecord();
    void signalUIOpenAlreadySaveFile(const QString& aFolderPath, const QString& aThumbnailPath);
    void signalUIOpenDownloadAlreadySaveFile(const QString& aFolderPath);
    void signalUIOpenFileFailed(const QString& path);
    void signalUIStopAllEnable(bool aEnable);
    void signalUIStopPollEnable(bool aEnable);
    /// LAN credentials that a camera accepted.
    void signalAppendLanVerify(const QString& aDeviceId, const QString& aUserName, const QString& aPassword,
                               const QString& aKey3);
    void signalSetOsdVisible(ZrBoolean aVisible);
    void signalSearchFinish();
    /// The playback device's offset east of UTC, in seconds.
    void signalChangePlaybackUtcOffset(int aUtcOffset);
    void signalShowNetworkNotConnect();
    void signalDeviceNameChange(const QString& strNewDeviceName);
    void signalChangeVideoQuality(ZrBoolean bHd);
    void signalKickout();
    void signalKickPassModify();

    // Emitted by widgets, for other widgets.
    void signalMainWindowStateChanged(Qt::WindowStates state);
    void signalSwitchOrg();
    void signalSwitchMap();
    void signalConfigureCoordinates(const QString& id, const QString& name, int type, const QString& lon,
                                    const QString& lat);

public slots:
    void slotChangeVideoMode(VIDEO_MODE aVideoMode, VIEW_TIMELINE_TYPE_E aTimeLineType);
    void slotStopAll();
    void slotStopVideo(int aIndex);
    /// Resumes or pauses the playback tile.
    void slotPlayStateChange(bool aPlayFlag);
    void slotScreenShot();
    // Only one tile has sound, and only one talks, at a time.
    void slotChangeVolume(int VolumeNum);
    void slotMuteStateChange(int aIndex, bool aMute);
    void slotChangeVideoQuality(VIDEO_QUALITY aQuality);
    void slotChangeVideoTimeLine(VIEW_TIMELINE_TYPE_E aQuality);
    void slotChangeVideoSpeed(VIDEO_SPEED aVideoSpeed);
    void slotChangePtz(PTZ_DIRECTION aDirection, bool aPressed);
    void slotChangePollTime(POLL_TIME_E aPollTime);
    /// Runs one cycle of the tour.
    void slotPollDevice();
    void slotCall(bool aCallFlag);
    void slotLanDeviceIPChange(const QString& aDeviceID, const QString& aDeviceIP);
    void slotDeviceNameChange(const QString& strDeviceId, const QString& strDeviceName);

private:
    ZrCore();

    struct Parts;

    bool m_bOsdVisible = true;
    Guarded<ClientConfig> m_clientConfig;
    TaskPool m_configRequests{1};
    std::atomic<quint64> m_lanChecks{0};
    std::unique_ptr<Parts> m_parts;
};
