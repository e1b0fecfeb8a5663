#pragma once

#include "CStrovia.h"

#include <filesystem>

/// The engine's player for one window, as plain calls that tell whether they worked.
///
/// One thread at a time may call it. Call CreateStrovia first: without an engine instance everything fails. Settings
/// may come before openWithPath; they then give false, but are kept for it.
class CRKMFPlayer {
public:
    enum class Touch { Up, Down, Move, DoubleTap };

    explicit CRKMFPlayer(const std::filesystem::path& pluginList);
    virtual ~CRKMFPlayer() = default;

    /// False for a null window.
    bool CreateStrovia(QM2Window hVideoDisplay);
    void DestroyPlayer();

    bool RegisterPlayerStatusCallback(StatusTranslator::StatusCallback callback);
    bool RegisterDataCollectionCallback(StatusTranslator::DataCollectionCallback callback);
    bool RegisterMp4RecordCallback(CStrovia::RecordCallback callback);

    // Playing
    bool openWithPath(const std::string& url);
    bool play();
    bool Pause();
    bool Stop();
    bool Close();
    bool Seek(std::uint32_t positionMs);
    std::uint32_t GetPosition() const;
    bool SetVolume(int volume);
    /// -1 when nothing is open.
    int GetVolume() const;
    /// Takes rates from 0 to 64.
    bool SetPlaybackSpeed(float rate);
    bool RefreshDisplay();
    bool SetExternalBufData(std::span<const std::uint8_t> data);

    // Pictures and recording
    /// The engine's result; empty without an engine instance.
    std::optional<QM2Result> GetSnapshot(const std::string& path);
    bool StartRecord(const std::string& path);
    bool StopRecord();
    QM2VideoInfo GetVideoInfo() const;
    QM2Rect GetVideoRect() const;

    // Settings
    bool SetConfig(const QM2Setting& setting);
    bool GetConfig(const QM2Query& query) const;
    bool SetLogLevel(int level);
    /// A time-out of 0 keeps the default.
    void SetConnRecvTimeOut(std::uint32_t connectMs, std::uint32_t receiveMs);
    bool SetPlayerCodecMode(bool hardware) { return SetConfig({QM2_CFG_PLAYER_CODEC_MODE, hardware}); }
    bool SetBitrateCount(bool count) { return SetConfig({QM2_CFG_MEDIAFILE_BITRATE_FPS_COUNT, count}); }
    bool SetTimeline(const QM2Timeline& timeline);
    bool updateTimelineURL(const std::string& url) { return SetConfig({QM2_CFG_SPLITTER_UPDATE_TIMELINE_URL, url}); }
    bool UpdateHeaders(const std::string& headers) { return SetConfig({QM2_CFG_HTTPHEADERS, headers}); }
    bool SetRequestId(const std::string& id) { return SetConfig({QM2_CFG_SPLITTER_REQUEST_ID, id}); }
    bool SetHttpsCertFile(const std::string& path) { return SetConfig({QM2_CFG_SPLITTER_HTTPS_CERT_FILE, path}); }
    /// The buffer and its lock must last until Close.
    void SetYuvBuffer(std::span<std::uint8_t> buffer, std::mutex& lock);
    /// Valid until Close; null when nothing is open.
    CQM2AudioOutput* GetAudioOutputHandle() const { return configValue(*this, QM2_CFG_GET_AUDIO_OUTPUT); }

    // Fisheye views
    bool SetFEMode(int mode);
    void setFishEyeCuriseModeVelocity(bool cruise, float velocity);
    /// With `status`, the view starts from that state.
    void setFEBasicAnimation(bool animate, const std::optional<QM2FishEyeStatus>& status);
    void ClearFEBackground();
    std::optional<QM2FishEyeStatus> getFECurrentStatus() const;
    /// Only a move has a second point.
    void UpdateFishEyeTouchEvent(Touch kind, QM2PointF point, QM2PointF to = {});
    void UpdateFishEyeTouchMoveVelocity(QM2PointF velocity);
    void updateFishEyeTouchMoveVelocity(float pinchRate, QM2PointF centre);

private:
    IQM2Player* player() const { return m_pStrovia ? m_pStrovia->player() : nullptr; }

    modulehub::Hub m_hModuleHub;
    std::unique_ptr<CStrovia> m_pStrovia;
};
