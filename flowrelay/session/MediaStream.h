#pragma once

#include "flowrelay/include/FlowRelayTypes.h"
#include "flowrelay/include/StreamFrameHeader.h"

#include <deque>
#include <mutex>

namespace relay {
class Envelope;
class Media;
} // namespace relay

namespace TRB {

struct StreamRequest {
    std::int64_t startTimeMs = 0; ///< 0 for live video.
    std::int64_t endTimeMs = 0;
    bool hd = true;
    EuChannelMode mode = EuChannelMode::Relay;

    bool isLive() const { return startTimeMs <= 0; }
};

/// The stream that the application wants, and the records that wait for its reader. It knows no link: the session
/// asks it what the camera must be told, and feeds it what arrives. Thread-safe.
///
/// Live video that is not read is dropped up to the next key frame. A playback loses nothing: the camera sends only
/// as much as it has credit for, and reading gives credit.
class MediaStream {
public:
    static constexpr std::size_t kMaxLiveBytes = 4 << 20;
    static constexpr std::size_t kPlaybackWindowBytes = 1 << 20;

    struct ReadResult {
        std::int32_t bytesOrError = 0;
        bool hasOrders = false; ///< takeOrders() has something new.
    };

    // The application's side. Starting and stopping discard all older data, also what is still under way.
    void start(const StreamRequest& request);
    void stop();
    bool isStarted() const;
    ReadResult read(std::span<std::uint8_t> buffer);
    std::int64_t cameraTimeMs() const;

    // The link's side.
    /// What the camera has yet to be told: a start, a stop or more credit. False when there is nothing.
    bool takeOrders(relay::Envelope& message);
    /// False when the message breaks the protocol.
    bool accept(relay::Media& media);
    void onCameraOffline(std::uint32_t streamId);
    /// Forgets the camera's state, so that the next orders make it continue where the stream was cut.
    void onLinkDown(StreamErrorCode reason);
    void onLinkUp();

private:
    struct Entry {
        StreamFrameHeader header;
        std::string record;
        std::int64_t cameraTimeMs = 0;
    };
    struct ResumePoint {
        std::int64_t clockOriginMs = 0;
        std::uint64_t position = 0;
    };
    /// What starts afresh with each start of the application's.
    struct Run {
        StreamRequest request;
        std::deque<Entry> queue;
        std::size_t queuedBytes = 0;
        std::size_t ungrantedBytes = 0;
        std::optional<ResumePoint> resume;
        bool awaitsKeyFrame = false;
        bool cameraOffline = false;
        bool ended = false;

        bool owesCredit() const;
        void dropQueuedFrames();
    };

    void writeStart(relay::Envelope& message);
    bool admitLive(const StreamFrameHeader& header);

    mutable std::mutex m_mutex;
    std::optional<Run> m_run;
    std::uint32_t m_streamId = 1;  ///< Changes whenever data under way becomes stale.
    std::uint32_t m_orderedId = 0; ///< The stream that the camera is sending; 0 for none.
    StreamErrorCode m_linkError = kStreamOk;
    std::int64_t m_cameraTimeMs = 0;
};

} // namespace TRB
