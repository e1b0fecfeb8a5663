#include "MediaStream.h"

#include "base/Bytes.h"
#include "base/Locked.h"
#include "flowrelay/io/MessageFraming.h"
#include "flowrelay/proto/RelayMessage.pb.h"

#include <algorithm>
#include <cstring>

namespace TRB {
namespace {

/// Credit is given in steps, so that not every read costs a message.
constexpr std::size_t kCreditStepBytes = MediaStream::kPlaybackWindowBytes / 4;
/// A camera may overdraw its credit by one record and the configuration before it.
constexpr std::size_t kMaxPlaybackBytes = MediaStream::kPlaybackWindowBytes + 2 * kMaxMessageBytes;

} // namespace

bool MediaStream::Run::owesCredit() const {
    return !request.isLive() && !ended && ungrantedBytes >= kCreditStepBytes;
}

void MediaStream::Run::dropQueuedFrames() {
    // The frames to come still need the latest configuration of each track.
    std::deque<Entry> configs;
    for (const RecordType type : {RecordType::VideoConfig, RecordType::AudioConfig}) {
        const auto latest =
            std::find_if(queue.rbegin(), queue.rend(), [type](auto& e) { return e.header.type == type; });
        if (latest != queue.rend())
            configs.push_back(std::move(*latest));
    }
    queue = std::move(configs);
    queuedBytes = 0;
    for (const Entry& entry : queue)
        queuedBytes += entry.record.size();
    awaitsKeyFrame = true;
}

void MediaStream::start(const StreamRequest& request) {
    const std::lock_guard lock(m_mutex);
    m_run = Run{};
    m_run->request = request;
    m_cameraTimeMs = 0;
    ++m_streamId;
}

void MediaStream::stop() {
    const std::lock_guard lock(m_mutex);
    m_run.reset();
    ++m_streamId;
}

bool MediaStream::isStarted() const {
    const std::lock_guard lock(m_mutex);
    return m_run.has_value();
}

std::int64_t MediaStream::cameraTimeMs() const {
    return zr::copyLocked(m_mutex, m_cameraTimeMs);
}

MediaStream::ReadResult MediaStream::read(std::span<std::uint8_t> buffer) {
    const std::lock_guard lock(m_mutex);
    if (!m_run)
        return {m_linkError};
    auto& queue = m_run->queue;
    if (queue.empty())
        return {m_run->cameraOffline ? kStreamCameraOffline : m_linkError};

    std::size_t copied = 0;
    for (; !queue.empty() && queue.front().record.size() <= buffer.size() - copied; queue.pop_front()) {
        const Entry& entry = queue.front();
        std::memcpy(buffer.data() + copied, entry.record.data(), entry.record.size());
        copied += entry.record.size();
        if (entry.header.isMedia())
            m_cameraTimeMs = entry.cameraTimeMs;
    }
    if (copied == 0)
        return {kStreamBufferTooSmall};
    m_run->queuedBytes -= copied;
    m_run->ungrantedBytes += copied;
    return {std::int32_t(copied), m_run->owesCredit()};
}

bool MediaStream::takeOrders(relay::Envelope& message) {
    const std::lock_guard lock(m_mutex);
    if (!m_run) {
        message.mutable_stop_stream();
        return std::exchange(m_orderedId, 0) != 0;
    }
    if (m_orderedId != m_streamId && !m_run->ended) {
        writeStart(message);
        return true;
    }
    if (!m_run->owesCredit())
        return false;
    message.mutable_credit()->set_stream_id(m_streamId);
    message.mutable_credit()->set_bytes(std::uint32_t(std::exchange(m_run->ungrantedBytes, 0)));
    return true;
}

void MediaStream::writeStart(relay::Envelope& message) {
    m_orderedId = m_streamId;
    relay::StartStream& start = *message.mutable_start_stream();
    start.set_stream_id(m_streamId);
    start.set_start_time(std::max<std::int64_t>(m_run->request.startTimeMs, 0));
    start.set_end_time(m_run->request.endTimeMs);
    start.set_hd(m_run->request.hd);
    // What is still queued turns into credit as it is read.
    start.set_credit(std::uint32_t(kPlaybackWindowBytes - std::min(m_run->queuedBytes, kPlaybackWindowBytes)));
    m_run->ungrantedBytes = 0;
    if (m_run->resume) {
        start.mutable_resume()->set_clock_origin(m_run->resume->clockOriginMs);
        start.mutable_resume()->set_position(m_run->resume->position);
    }
}

bool MediaStream::accept(relay::Media& media) {
    const auto record = StreamRecord::parse(zr::asBytes(media.record()));
    if (!record || record->size() != media.record().size() || media.camera_time() < 0)
        return false;
    const StreamFrameHeader header = record->header;

    const std::lock_guard lock(m_mutex);
    if (!m_run || media.stream_id() != m_streamId)
        return true;
    m_run->cameraOffline = false;
    if (!m_run->request.isLive() && m_run->queuedBytes + record->size() > kMaxPlaybackBytes)
        return false;
    if (header.isMedia())
        m_run->resume = ResumePoint{media.camera_time() - header.dwTimeStart, media.position()};
    if (m_run->request.isLive() && !admitLive(header))
        return true;
    m_run->ended |= header.type == RecordType::EndOfStream;
    m_run->queuedBytes += record->size();
    m_run->queue.push_back({header, std::move(*media.mutable_record()), media.camera_time()});
    return true;
}

bool MediaStream::admitLive(const StreamFrameHeader& header) {
    if (m_run->queuedBytes + header.recordSize() > kMaxLiveBytes)
        m_run->dropQueuedFrames();
    if (header.isKeyFrame())
        m_run->awaitsKeyFrame = false;
    return !m_run->awaitsKeyFrame || !header.isMedia();
}

void MediaStream::onCameraOffline(std::uint32_t streamId) {
    const std::lock_guard lock(m_mutex);
    if (m_run && streamId == m_streamId)
        m_run->cameraOffline = true;
}

void MediaStream::onLinkDown(StreamErrorCode reason) {
    const std::lock_guard lock(m_mutex);
    m_linkError = reason;
    m_orderedId = 0;
    ++m_streamId;
    if (m_run)
        m_run->cameraOffline = false;
}

void MediaStream::onLinkUp() {
    const std::lock_guard lock(m_mutex);
    m_linkError = kStreamOk;
}

} // namespace TRB
