#pragma once

#include "HRXPlayerController.h"
#include "StreamRoutes.h"

class HRDownloadSession;
class HRFlowRelaySession;
struct HRStartPlayInfo;

/// One device being played in one tile: the device's side of the play, and the owner of its controller.
/// Thread-safe.
class HRXPlayerUse final : public HRXPlayerDataSource {
public:
    /// What the next start of the stream asks for. Times are milliseconds; without a positive start there is no window.
    struct PlayWindow {
        int hdSd = 0;
        int windowKind = 0;
        std::int64_t startTime = 0;
        std::int64_t endTime = 0;
    };

    /// Blocks while the device's cloud regions are fetched.
    HRXPlayerUse(QM2Window window, const ZR_DEVICE_INFO& device, int playerIndex,
                 const PlayerSettings& settings = PlayerSettings::current());
    ~HRXPlayerUse() override { shutDown(); }

    /// Ends talk, download and play for good, and disconnects the device's session, whoever else may be using it.
    void shutDown();

    HRXPlayerController& controller() { return m_controller; }
    void setTimeRange(const PlayWindow& window);

    bool isGb28181Device() const override { return m_deviceInfo.isGbDevice; }
    bool isRtpStream() const override { return m_deviceInfo.fromAp; }
    bool isSectionPlayback() const override { return m_deviceInfo.isSupportFullRelay; }
    bool isFullDuplexTalk() const override { return m_deviceInfo.isSupportfullDuplexAudioTalk; }
    TalkMode getTalkMode() const override;
    int getFishEyeMode() const override { return 1; }
    int getFishEyeMountKind() const override { return 2; }
    int getFishEyeViewKind() const override { return 1; }

    std::string getClientId() const override;
    std::string getCertificatePath() const override;
    std::string getCloudIniPath() const override;
    int getLogLevel() const override;
    double getSpeedFactor() const override { return 1; }

    StreamKind getStreamKind() const override;
    int getLiveChannel() const override { return static_cast<int>(m_channelChooser.channel()); }
    int switchChannel() override { return m_channelChooser.step(); }
    void setPlayWindow(std::int64_t start, std::int64_t end) override;
    void startStreaming(std::int64_t start, std::int64_t end) override;
    void stopStreaming() override;
    bool setStreamRunning(bool running) override;
    std::int64_t getCameraTime() const override;
    std::string getTcpLiveUrl() override;
    std::string getRtpLiveUrl() override;
    void releaseAudioOutput() override;

    std::deque<RecordSection> getRecordSections(std::int64_t start, std::int64_t end) const override;
    std::string getSectionPlayUrl(const std::string& host) const override;

    std::string getPlaybackUrl(std::int64_t start, std::int64_t end) override;
    void startPlayback(std::int64_t start, std::int64_t end) override;
    void stopDownload(bool ownSession) override;

private:
    PlayWindow playWindow() const;
    HRStartPlayInfo streamRequest(std::int64_t start, std::int64_t end) const;
    HRStartPlayInfo relayedRecordingRequest(const PlayWindow& window) const;

    /// Connects one when there is none.
    std::shared_ptr<HRFlowRelaySession> session() const;
    std::shared_ptr<HRFlowRelaySession> sessionIfConnected() const;
    std::shared_ptr<HRDownloadSession> downloadSession();

    const ZR_DEVICE_INFO m_deviceInfo;
    const CloudRegions m_regionList;
    HRChannelChooser m_channelChooser;
    std::once_flag m_shutDown;

    mutable std::mutex m_mutex;
    PlayWindow m_window;
    std::shared_ptr<HRDownloadSession> m_downloadSession;

    HRXPlayerController m_controller;
};
