#pragma once

#include <memory>

#include "FaceList.h"
#include "engine/common/buffers/CMRingBuffer.h"
#include "engine/include/QM2Player.h"
#include "engine/plugins/ReelCore/support/SettingStore.h"

class CQM2Player;
struct Playback;

/// The player object that the client drives. It keeps the client's settings, builds the components
/// of each clip and replays the settings into them, and passes the other operations on.
class CQM2PlayerUtility final : public IQM2Player {
public:
    CQM2PlayerUtility();
    ~CQM2PlayerUtility() override;

    QM2Result Open(const std::string& url) override;
    QM2Result Close() override;
    QM2Result GetClipInfo(const std::string& url, QM2ClipInfo& info) override;
    QM2Result GetAudioInfo(const std::string& url, QM2AudioInfo& info) override;
    QM2Result GetVideoInfo(const std::string& url, QM2VideoInfo& info) override;
    QM2Result RegisterPlayerStatusCallback(QM2StatusCallback callback) override;
    QM2Result RegisterRecordCallback(QM2RecordCallback callback) override;
    QM2Result StartRecord(const std::string& target) override;
    QM2Result StopRecord() override;
    QM2Result Play() override;
    QM2Result Pause() override;
    QM2Result Stop() override;
    QM2Result Seek(uint32_t positionMs) override;
    QM2Result SetVolume(uint32_t volume) override;
    QM2Result GetVolume(uint32_t& volume) override;
    QM2Result GetPosition(uint32_t& positionMs) override;
    QM2Result GetPlayerState(uint32_t& state) override;
    QM2Result GetLastPlayedFrame(const std::string& path, uint32_t flags) override;
    QM2Result SetConfig(const QM2Setting& setting) override;
    QM2Result GetConfig(const QM2Query& query) override;
    QM2Result RefreshDisplay() override;
    QM2Result SetStereoVolume(uint32_t left, uint32_t right) override;
    QM2Result GetBufferingPercent(uint32_t& percent) override;
    QM2Result SetExternalBufData(std::span<const uint8_t> data) override;

private:
    enum class Purpose { Play, Inspect };

    /// Null without a clip. They keep the clip's components alive for as long as they are held.
    std::shared_ptr<Playback> playback() const;
    std::shared_ptr<CQM2Player> player() const;

    QM2Result CreateNewStream(const std::string& url, Purpose purpose);
    void addPlayer(Playback& clip);
    QM2Result openStream(Playback& clip, const std::string& url);
    QM2Result Clear();
    void setUpExternalBuffer();
    QM2Result inspect(const std::string& url, const std::function<QM2Result(IQM2MediaOutputStream&)>& ask);

    // Configuration: PlayerUtilityConfig.cpp.
    void replaySettings(Playback& clip);
    void forgetClipSettings();
    QM2Setting merged(const QM2Setting& setting);
    QM2Result setPlayMode(const QM2PlayerMode& mode);
    QM2Result selectDisplay(bool hidden);
    QM2Result getStatistic(const QM2Query& query);
    QM2Result askPlayback(Playback& clip, const QM2Query& query);

    SettingStore m_settings;
    /// One Open or Close at a time. A callback must not need it: Close waits for callbacks.
    std::recursive_mutex m_openMutex;

    std::mutex m_externalMutex;
    CMRingBuffer m_externalRing;

    mutable std::mutex m_mutex;
    std::shared_ptr<Playback> m_playback;
    QM2StatusCallback m_statusCallback;
    uint32_t m_leftVolume = 100;
    uint32_t m_rightVolume = 100;
    uint32_t m_highestPositionMs = 0;
    bool m_displayHidden = false;
    FaceList m_faces;
    QM2Size m_fishEyeSize;
    uint32_t m_dwDCFishEyeType = 0;
    uint64_t m_sessionId = 0;
};
