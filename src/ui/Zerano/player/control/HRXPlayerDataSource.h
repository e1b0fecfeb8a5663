#pragma once

#include <cstdint>
#include <deque>
#include <string>

/// The part of a playback window that one cloud region has recorded. Times are milliseconds since the epoch.
struct RecordSection {
    std::int64_t start = 0;
    std::int64_t end = 0;
    std::string url; ///< The region's host.

    bool operator==(const RecordSection&) const = default;
};

enum class StreamKind { None = 0, Tcp = 1, Rtp = 2 };

/// Whether the transport confirms the start of a talk.
enum class TalkMode { Confirmed = 0, Unconfirmed = 3 };

/// What a player controller and its download need from the device's side. They call it from several threads.
class HRXPlayerDataSource {
public:
    static constexpr std::string_view kTcpLiveScheme = "tcpliveview://tcphandle=";
    static constexpr std::string_view kRtpLiveScheme = "rtpliveview://tcphandle=";

    static std::string BuildTcpLiveUrl(int handle) { return std::string(kTcpLiveScheme) + std::to_string(handle); }
    static std::string BuildRtpLiveUrl(int handle) { return std::string(kRtpLiveScheme) + std::to_string(handle); }

    virtual ~HRXPlayerDataSource() = default;

    // The device
    virtual bool isGb28181Device() const { return false; }
    /// The device is reached directly on the LAN.
    virtual bool isRtpStream() const { return false; }
    /// The device has recordings in the cloud.
    virtual bool isSectionPlayback() const { return false; }
    virtual bool isFullDuplexTalk() const { return false; }
    virtual TalkMode getTalkMode() const { return TalkMode::Confirmed; }
    virtual bool isFishEye() const { return false; }
    virtual int getFishEyeMode() const { return 0; }
    virtual int getFishEyeMountKind() const { return 0; }
    virtual int getFishEyeViewKind() const { return 0; }

    // The client
    virtual std::string getClientId() const = 0;
    virtual std::string getCertificatePath() const { return {}; }
    virtual std::string getCloudIniPath() const { return {}; }
    virtual int getLogLevel() const { return 0; }
    virtual double getSpeedFactor() const { return 0; }

    // The device's stream
    virtual StreamKind getStreamKind() const { return StreamKind::None; }
    /// The transport's channel mode for live view.
    virtual int getLiveChannel() const = 0;
    /// Moves on to the other choice of channel, and gives its index.
    virtual int switchChannel() = 0;
    virtual void setPlayWindow(std::int64_t /*start*/, std::int64_t /*end*/) {}
    virtual void startStreaming(std::int64_t start, std::int64_t end) = 0;
    virtual void stopStreaming() {}
    /// Has the service pause or resume a GB28181 stream.
    virtual bool setStreamRunning(bool /*running*/) { return false; }
    virtual std::int64_t getCameraTime() const { return 0; }
    virtual std::string getTcpLiveUrl() { return {}; }
    virtual std::string getRtpLiveUrl() { return {}; }
    /// The engine is about to close: let go of its sound output.
    virtual void releaseAudioOutput() {}

    // Cloud recordings
    /// Those that overlap the window, cut to it, in the order of play.
    virtual std::deque<RecordSection> getRecordSections(std::int64_t start, std::int64_t end) const = 0;
    virtual std::string getSectionPlayUrl(const std::string& /*host*/) const { return {}; }

    // Downloads
    virtual std::string getPlaybackUrl(std::int64_t start, std::int64_t end) = 0;
    /// Starts the stream behind a playback URL that names a transport handle.
    virtual void startPlayback(std::int64_t start, std::int64_t end) = 0;
    /// Ends the download's own session or, when not `ownSession`, the device's stream.
    virtual void stopDownload(bool /*ownSession*/) {}
};
