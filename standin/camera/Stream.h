#pragma once

#include "Cameras.h"
#include "Outlet.h"
#include "standin/camera/media/Footage.h"

namespace relay {
class StartStream;
}

namespace standin {

/// What a camera sends to one client after a StartStream message. Not thread-safe.
class Stream {
public:
    static std::unique_ptr<Stream> start(Cameras& cameras, const std::string& cameraId,
                                         const relay::StartStream& request, Outlet& outlet);
    virtual ~Stream();

    uint32_t id() const { return m_id; }
    void addCredit(uint32_t bytes) { m_credit += bytes; }

    /// Sends what is due, and returns how long that may wait next. @throws std::runtime_error
    virtual Milliseconds pump(const Camera& camera) = 0;
    /// Called in place of pump() while the camera does not send.
    virtual void interrupt() {}

protected:
    static constexpr Milliseconds kRenderingPoll{5};

    Stream(Cameras& cameras, const std::string& cameraId, const relay::StartStream& request, Outlet& outlet);

    /// Grows with every frame of a footage.
    static uint64_t positionOf(const Footage::Frame& frame) { return uint64_t(frame.timeMs) * 2 + frame.isSound; }
    static int64_t timeAt(uint64_t position) { return int64_t(position / 2); }

    void sendConfiguration(const Footage& footage, int64_t timeMs);
    void sendFrame(const Footage::Frame& frame);
    void sendRecord(std::string record, int64_t timeMs = 0, uint64_t position = 0);

    Cameras& m_cameras;
    const std::string m_cameraId;
    Outlet& m_outlet;
    std::optional<int64_t> m_originMs; ///< the camera time that the records count from
    uint64_t m_position = 0;           ///< of the last frame that the client has
    int64_t m_credit = 0;

private:
    const uint32_t m_id;
    uint32_t m_sequence = 0;
};

} // namespace standin
