/*
 * Buffers the audio, video and text of a source and trims them together, so that the tracks go on
 * from matching times. Seeking, live catch-up and source changes first find a place in the leading
 * track, a key frame when there is video, and then treat the audio by the time of that place.
 * Skipped pictures are erased or, while keepsSkipped is set, turned into SetAside packets, which
 * skip and dropBefore leave where they are.
 */
#include "FrameStore.h"

#include "engine/common/bitstream/H264Probe.h"

#include <algorithm>

namespace intake {
namespace {

constexpr std::size_t kMaxBufferedBytes = 256 * 1024 * 1024;

// The other markers must survive a cut, since the reader learns of changes in the stream from
// them.
bool isExpendable(const MediaPacket& packet) {
    return packet.isFrame() || packet.kind == PacketKind::Faces;
}

} // namespace

template <class Predicate>
void FrameStore::skip(FrameArray& array, FrameArray::Iterator first, FrameArray::Iterator last, Predicate doomed) {
    if (keepsSkipped)
        array.setAside(first, last, doomed);
    // Setting aside touches frames only, so doomed Faces packets still go here, while what was
    // just set aside stays.
    array.removeIf(first, last,
                   [&](const MediaPacket& packet) { return packet.kind != PacketKind::SetAside && doomed(packet); });
}

MediaPacket FrameStore::makePacket(const ParsedFrame& frame) {
    const PacketKind kind = frame.kind == FrameKind::Faces ? PacketKind::Faces : PacketKind::Frame;
    return {kind, frame.startMs, frame.spanMs, frame.sync != 0, m_pool.AllocCopy(frame.data)};
}

void FrameStore::markAudio(MediaPacket marker) {
    marker.startMs = _dwMaxAudioTime;
    audio.push(std::move(marker));
}

void FrameStore::markVideo(MediaPacket marker) {
    marker.startMs = _dwMaxVideoTime;
    video.push(std::move(marker));
}

bool FrameStore::isOverfull() const {
    return audio.bytes() + video.bytes() + text.bytes() > kMaxBufferedBytes;
}

std::optional<std::uint32_t> FrameStore::skipToKeyFrame() {
    const auto key = video.firstKeyFrame();
    if (key == video.end())
        return std::nullopt;
    // Read before dropBefore, whose erasing invalidates key.
    const std::uint32_t timeMs = key->startMs;
    if (keepsSkipped)
        video.setAside(video.begin(), key, [](const MediaPacket&) { return true; });
    video.dropBefore(key);
    return timeMs;
}

std::optional<std::uint32_t> FrameStore::seekPoint(std::uint32_t timeMs, bool hasVideo) const {
    const FrameArray& lead = hasVideo ? video : audio;
    // An empty track counts as ending at 0, so it can serve no time. The last frame's own time is
    // refused too.
    if (timeMs >= lead.lastTime().value_or(0))
        return std::nullopt;
    std::optional<std::uint32_t> point;
    for (const MediaPacket& packet : lead) {
        // The last match wins: key frames at 0, 2000 and 4000 with timeMs 3000 give 2000.
        if ((hasVideo ? packet.isKeyFrame() : packet.isFrame()) && packet.startMs <= timeMs)
            point = packet.startMs;
    }
    return point;
}

std::optional<std::uint32_t> FrameStore::seek(std::uint32_t timeMs, bool hasAudio, bool hasVideo) {
    const auto point = seekPoint(timeMs, hasVideo);
    if (!point || (hasAudio && audio.firstFrameFrom(*point) == audio.end())) {
        dropFrames();
        return std::nullopt;
    }
    if (hasAudio)
        audio.dropBefore(audio.firstFrameFrom(*point));
    if (hasVideo)
        video.dropBefore(video.firstKeyFrame(*point));
    // A cue still showing at the point stays: with the point at 2000, a cue at 1500 lasting 400
    // goes and one lasting 800 is kept.
    text.removeIf([&](const MediaPacket& cue) {
        return cue.isFrame() && cue.startMs < *point && cue.startMs + cue.spanMs <= *point;
    });
    return point;
}

void FrameStore::dropFrames() {
    audio.dropBefore(audio.end());
    video.dropBefore(video.end());
    // dropBefore spares the packets set aside, so they need a removal of their own.
    audio.removeKind(PacketKind::SetAside);
    video.removeKind(PacketKind::SetAside);
    text.clear();
}

std::optional<std::uint32_t> FrameStore::flushLive(std::uint32_t limitMs, QM2FourCC videoCodec) {
    if (video.frameCount() == 0 || video.spanMs() < limitMs)
        return std::nullopt;

    const auto firstKey = video.firstKeyFrame();
    if (firstKey == video.end()) {
        // Without a key frame there is no group to cut, so only disposable H.264 B-frames go. The
        // time line keeps its length, hence no cut time is answered.
        skip(video, video.begin(), video.end(), [videoCodec](const MediaPacket& packet) {
            const auto bytes = packet.data.bytes();
            return packet.isFrame() && videoCodec == fourcc::kH264 &&
                   KXC_H264_IsDisposableBFrame(bytes.data(), static_cast<int>(bytes.size())) == 1;
        });
        return std::nullopt;
    }

    // Go on from the first key frame that is near enough to the present, or else from the last there is.
    const std::int64_t newest = *video.lastTime();
    auto resume = firstKey;
    // With limitMs 3000, key frames at 1000, 5000 and 7000 and the newest picture at 9000, the one
    // at 5000 is 4000 behind and passed over, and the one at 7000 is 2000 behind and taken. The
    // key frame at 1000 stays, and cutOut answers 6000.
    for (auto packet = firstKey + 1; packet != video.end(); ++packet) {
        if (!packet->isKeyFrame())
            continue;
        resume = packet;
        if (newest - packet->startMs < limitMs)
            break;
    }
    // A cut must take at least two frames: those after the key frame that stays, or those before it.
    const auto worthCutting = [](auto from, auto to) { return std::count_if(from, to, isExpendable) >= 2; };
    if (resume != firstKey && worthCutting(firstKey + 1, resume))
        return cutOut(firstKey, resume);
    if (const auto head = video.firstFrameFrom(0); worthCutting(head, firstKey))
        return cutOut(head, firstKey);
    return std::nullopt;
}

std::uint32_t FrameStore::cutOut(FrameArray::Iterator last, FrameArray::Iterator next) {
    // Both times are taken first because skip may invalidate the iterators. Sound stamped exactly
    // at either time stays.
    const std::uint32_t fromMs = last->startMs;
    const std::uint32_t toMs = next->startMs;
    m_lastCut = {fromMs, toMs};
    skip(video, last + 1, next, isExpendable);
    skip(audio, audio.begin(), audio.end(), [=](const MediaPacket& packet) {
        return packet.isFrame() && packet.startMs > fromMs && packet.startMs < toMs;
    });
    return toMs - fromMs;
}

std::optional<FrameStore::SourceChangePlace> FrameStore::markSourceChange(std::uint32_t timeMs, bool hasVideo) {
    const auto key = video.firstKeyFrame(timeMs);
    if (hasVideo ? key == video.end() : audio.firstFrameFrom(timeMs) == audio.end())
        return std::nullopt;
    const std::uint32_t changeMs = hasVideo ? key->startMs : timeMs;
    video.insert(key, {PacketKind::SourceChange, changeMs});
    // The audio marker goes before the first sound that is not earlier than the change: for 4500,
    // between sounds at 4480 and 4512.
    const auto sound = audio.firstFrameFrom(changeMs);
    const bool appended = sound == audio.end();
    audio.insert(sound, {PacketKind::SourceChange, changeMs});
    return SourceChangePlace{changeMs, appended};
}

std::optional<std::uint32_t> FrameStore::cutAtKeyFrame() {
    const auto key = video.firstKeyFrame();
    if (key == video.end())
        return std::nullopt;
    const std::uint32_t timeMs = key->startMs;
    video.removeIf(key, video.end(), [](const MediaPacket&) { return true; });
    audio.removeIf([timeMs](const MediaPacket& packet) { return packet.startMs > timeMs; });
    // The newest times fall back as well, so that a marker appended next is not stamped later than
    // the cut.
    _dwMaxAudioTime = _dwMaxVideoTime = timeMs;
    return timeMs;
}

} // namespace intake
