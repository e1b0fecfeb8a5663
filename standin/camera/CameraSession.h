/*
 * Ties one client's link to one camera. Stream requests, queries, talk and app messages arrive
 * through handle(), while pump() sends what is due later and says when to call it again.
 */
#pragma once

#include "Stream.h"

namespace standin {

/// One camera serving one client, over whatever link: its stream, queries, messages and talk.
class CameraSession final : public Peer {
public:
    CameraSession(Cameras& cameras, std::string cameraId, Outlet& outlet)
        : m_cameras(cameras), m_cameraId(std::move(cameraId)), m_outlet(outlet) {}
    ~CameraSession() override;

    void handle(const relay::Envelope& message) override;
    Milliseconds pump() override;

private:
    struct PendingThumbnail {
        uint32_t queryId;
        std::shared_future<std::string> jpeg;
    };

    void answerQuery(const relay::Envelope& query);
    Milliseconds pumpStream();
    void sendReadyThumbnails();
    void endTalk();

    // The cameras must outlive the session, as its destructor still changes the camera when a talk
    // is open.
    Cameras& m_cameras;
    const std::string m_cameraId;
    Outlet& m_outlet;
    std::unique_ptr<Stream> m_stream;
    bool m_toldOffline = false;
    bool m_isTalking = false;
    std::vector<PendingThumbnail> m_thumbnails;
};

} // namespace standin
