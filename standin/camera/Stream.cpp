#include "Stream.h"

#include "flowrelay/proto/RelayMessage.pb.h"
#include "standin/camera/media/StreamRecords.h"

namespace standin {

namespace {

/// Live video: frames go out at their times, and a client that cannot keep up loses them up to a key frame.
class LiveStream final : public Stream {
public:
    LiveStream(Cameras& cameras, const std::string& cameraId, const relay::StartStream& request, Outlet& outlet)
        : Stream(cameras, cameraId, request, outlet) {}

    Milliseconds pump(const Camera& camera) override {
        if (!camera.device.isSwitchedOn()) {
            interrupt();
            return kIdle;
        }
        if ((!m_footage || camera.scene() != m_scene) && !restart(camera.scene()))
            return kRenderingPoll;
        for (const int64_t now = nowMs();; m_footage->pop()) {
            const Footage::Frame frame = *m_footage->peek();
            if (frame.timeMs > now)
                return Milliseconds(frame.timeMs - now);
            if (m_outlet.backlog() > kMaxBacklogBytes)
                m_isSkipping = true;
            else if (frame.isKey && !frame.isSound)
                m_isSkipping = false;
            if (!m_isSkipping)
                sendFrame(frame);
        }
    }

    void interrupt() override { m_footage.reset(); }

private:
    static constexpr size_t kMaxBacklogBytes = 2 << 20;

    /// Like a camera that is asked for a key frame, the loop starts over for every viewer.
    bool restart(const Scene& scene) {
        const int64_t startMs = std::max(nowMs(), timeAt(m_position) + 1);
        Footage footage = Footage::looped(m_cameras.studio(), scene, startMs, startMs);
        if (!footage.peek())
            return false;
        m_footage = std::move(footage);
        m_scene = scene;
        m_originMs = m_originMs.value_or(startMs);
        sendConfiguration(*m_footage, startMs);

        Json::Value entry;
        entry["id"] = m_cameraId;
        entry["hd"] = scene.hd;
        entry["firstFrameMs"] = startMs;
        m_cameras.log().add("camera/live", entry);
        return true;
    }

    Scene m_scene;
    std::optional<Footage> m_footage;
    bool m_isSkipping = false;
};

/// A recording: every frame goes out, as the client's credit allows. Gaps between sections are passed over.
class PlaybackStream final : public Stream {
public:
    PlaybackStream(Cameras& cameras, const std::string& cameraId, const relay::StartStream& request, Outlet& outlet)
        : Stream(cameras, cameraId, request, outlet), m_fromMs(std::max(request.start_time(), timeAt(m_position))),
          m_endMs(request.end_time() > 0 ? request.end_time() : Section::kStillRecording) {
        Json::Value entry;
        entry["id"] = cameraId;
        entry["start"] = request.start_time();
        entry["end"] = request.end_time();
        entry["hd"] = request.hd();
        cameras.log().add("camera/playback", entry);
    }

    ~PlaybackStream() override { noteWaiting(false); }

    Milliseconds pump(const Camera& camera) override {
        noteWaiting(m_credit <= 0);
        if (!m_footage && !m_hasEnded)
            enterSection(camera, m_fromMs);
        while (!m_hasEnded && m_credit > 0) {
            const auto frame = m_footage->peek();
            if (!frame || m_outlet.backlog() > kMaxBacklogBytes)
                return kRenderingPoll;
            // A playback that catches up with the present goes on behind the section that is being recorded.
            if (const int64_t earlyMs = std::max(frame->timeMs + 1, m_nextSendMs) - nowMs(); earlyMs > 0)
                return Milliseconds(std::max(earlyMs, kRenderingPoll.count()));
            if (frame->timeMs >= m_sectionEndMs)
                enterSection(camera, frame->timeMs);
            else
                play(*frame);
        }
        return kIdle;
    }

private:
    /// Little, so that answers and pushes never queue behind much video.
    static constexpr size_t kMaxBacklogBytes = 64 << 10;
    /// Without a limit, a player's large buffers would have minutes of pictures rendered at once.
    static constexpr int64_t kMaxSpeed = 12;
    static constexpr int64_t kBurstMs = 500;

    void noteWaiting(bool isWaiting) {
        m_cameras.change(m_cameraId, [=](Device&, Camera::Hardware& hardware) { hardware.waitsForCredit = isWaiting; });
    }

    /// Goes on in the section that holds `timeMs` or follows it, or ends the stream.
    void enterSection(const Camera& camera, int64_t timeMs) {
        const auto sections = m_cameras.sections(camera, timeMs + 1, m_endMs);
        if (sections.empty() || std::max(timeMs, sections.front().start) >= m_endMs) {
            m_hasEnded = true;
            return sendRecord(records::endOfStream());
        }
        m_sectionEndMs = std::min(sections.front().end, m_endMs);
        if (m_footage && sections.front().start <= timeMs)
            return;
        const int64_t fromMs = std::max(timeMs, sections.front().start);
        m_originMs = m_originMs.value_or(Footage::recordedOrigin(camera.scene(), fromMs));
        // A clip loops from the start of each section, as in the cloud, so that where it stands tells the time.
        const int64_t loopOriginMs = camera.scene().clip.empty() ? *m_originMs : sections.front().start;
        m_footage = Footage::recorded(m_cameras.studio(), camera.scene(), loopOriginMs, fromMs);
    }

    void play(const Footage::Frame& frame) {
        if (positionOf(frame) > m_position) {
            if (!std::exchange(m_isConfigured, true))
                sendConfiguration(*m_footage, frame.timeMs);
            sendFrame(frame);
            if (!frame.isSound)
                m_nextSendMs = std::max(m_nextSendMs, nowMs() - kBurstMs) + frame.durationMs / kMaxSpeed;
        }
        m_footage->pop();
    }

    const int64_t m_fromMs;
    const int64_t m_endMs;
    int64_t m_sectionEndMs = 0;
    int64_t m_nextSendMs = 0;
    std::optional<Footage> m_footage;
    bool m_isConfigured = false;
    bool m_hasEnded = false;
};

} // namespace

std::unique_ptr<Stream> Stream::start(Cameras& cameras, const std::string& cameraId, const relay::StartStream& request,
                                      Outlet& outlet) {
    if (request.start_time() > 0)
        return std::make_unique<PlaybackStream>(cameras, cameraId, request, outlet);
    return std::make_unique<LiveStream>(cameras, cameraId, request, outlet);
}

Stream::Stream(Cameras& cameras, const std::string& cameraId, const relay::StartStream& request, Outlet& outlet)
    : m_cameras(cameras), m_cameraId(cameraId), m_outlet(outlet), m_position(request.resume().position()),
      m_credit(request.credit()), m_id(request.stream_id()) {
    if (request.has_resume())
        m_originMs = request.resume().clock_origin();
    m_cameras.change(m_cameraId, [](Device&, Camera::Hardware& hardware) { ++hardware.streams; });
}

Stream::~Stream() {
    m_cameras.change(m_cameraId, [](Device&, Camera::Hardware& hardware) { --hardware.streams; });
}

void Stream::sendConfiguration(const Footage& footage, int64_t timeMs) {
    for (std::string& record : records::configuration(footage, uint32_t(timeMs - *m_originMs)))
        sendRecord(std::move(record));
}

void Stream::sendFrame(const Footage::Frame& frame) {
    m_position = positionOf(frame);
    sendRecord(records::frame(frame, uint32_t(frame.shownMs - *m_originMs), m_sequence++), frame.timeMs, m_position);
}

void Stream::sendRecord(std::string record, int64_t timeMs, uint64_t position) {
    m_credit -= int64_t(record.size());
    relay::Envelope message;
    relay::Media& media = *message.mutable_media();
    media.set_stream_id(m_id);
    media.set_record(std::move(record));
    media.set_camera_time(timeMs);
    media.set_position(position);
    m_outlet.send(message);
}

} // namespace standin
