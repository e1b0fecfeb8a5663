#pragma once

#include "HRSessionParam.h"
#include "TalkChannel.h"
#include "TransportLink.h"

#include <shared_mutex>
#include <vector>

/// The client's connection to one camera: its stream, talk, SD card, thumbnails and commands.
///
/// Thread-safe. The registry shares it with every user, so a session may outlive its connection; its operations
/// then fail. Nothing reconnects it.
class HRFlowRelaySession {
public:
    /// Starts connecting. A refusal by the transport shows as a missing handle.
    explicit HRFlowRelaySession(const HRSessionParam& param);

    /// Ends a talk, lets running thumbnail fetches finish, and aborts the other queries.
    void disConnect();

    TRB::TsHandle handle() const { return m_link.handle(); }
    /// Neither streaming nor fetching a thumbnail.
    bool isIdle() const;

    void startStreaming(const HRStartPlayInfo& info);
    void stopStreaming();
    /// The camera's clock at the last frame, in milliseconds; 0 without a connection.
    std::int64_t getIpcamTime() const;
    /// Follows a LAN camera to its new address.
    int updateApModeParam(const std::string& address, int port) const;
    int preSetupP2PChannel() const;

    TalkChannel& talk() { return m_talk; }

    // Queries. They block until the camera answers or their time is up.
    bool getSdCardInfo(TRB::SDCardInfo_t& info) const;
    /// The transport's result, or -1 without a connection.
    int getSdCardSectionList(std::int64_t start, std::int64_t end, TRB::_TCP_OUTTIMELINEPARAM& timeline) const;
    bool getThumbnail(std::vector<std::uint8_t>& image);
    /// Frees an image of getThumbnail: 0, or -1 without a connection, which leaves it alone.
    int releaseThumbnailBuffer(std::vector<std::uint8_t>& image) const;

    // Commands. True when the message went out.
    bool sendPtzMessage(const std::string& deviceId, int action, int direction) const;
    bool sendHdVideoSetting(const std::string& deviceId, bool hd) const;

private:
    void connectFlowRelay(const HRSessionParam& param);
    bool sendXmppMessage(const std::string& deviceId, const std::string& message) const;

    TransportLink m_link;
    TalkChannel m_talk{m_link};
    std::string m_deviceName;
    std::atomic<bool> m_bStreaming{false};
    mutable std::shared_mutex m_thumbnailGate; ///< Shared by the fetches; whoever must not cut one off takes it alone.
};
