/*
 * Keeps a queue of stream packets together with running totals of frames and bytes. Packets come
 * in through insert and leave through pop, the removal functions or clear, and these keep the
 * totals right by calling count or resetting them. The time queries search the queue for frames
 * and pass over markers.
 */
#include "FrameArray.h"

#include <algorithm>

namespace intake {

void FrameArray::insert(Iterator before, MediaPacket packet) {
    // Counted before the move, which may leave the packet without its bytes.
    count(packet, +1);
    if (before == end())
        m_packets.push_back(std::move(packet));
    else
        m_packets.insert(before, std::move(packet));
}

MediaPacket FrameArray::pop() {
    MediaPacket packet = std::move(m_packets.front());
    m_packets.pop_front();
    count(packet, -1);
    return packet;
}

void FrameArray::count(const MediaPacket& packet, int sign) {
    m_frames += packet.isFrame() ? sign : 0;
    // Markers weigh in with their struct size too. A packet must have the same data when it is
    // counted out as when it was counted in.
    m_bytes += sign * static_cast<std::ptrdiff_t>(sizeof packet + packet.data.bytes().size());
}

void FrameArray::removeKind(PacketKind kind) {
    removeIf([kind](const MediaPacket& packet) { return packet.kind == kind; });
}

void FrameArray::dropBefore(Iterator position) {
    const MediaPacket* description = nullptr;
    const MediaPacket* fisheye = nullptr;
    for (auto packet = begin(); packet != position; ++packet) {
        if (packet->kind == PacketKind::Description)
            description = &*packet;
        else if (packet->kind == PacketKind::Fisheye)
            fisheye = &*packet;
    }
    // The two pointers still identify their packets during the removal, because removeIf tests
    // each packet in its old slot and writes only to earlier ones.
    removeIf(begin(), position, [=](const MediaPacket& packet) {
        return &packet != description && &packet != fisheye && packet.kind != PacketKind::SetAside;
    });
}

void FrameArray::clear() {
    m_packets.clear();
    m_frames = m_bytes = 0;
}

std::optional<std::uint32_t> FrameArray::firstTime() const {
    const auto frame = firstFrameFrom(0);
    return frame == end() ? std::nullopt : std::optional(frame->startMs);
}

std::optional<std::uint32_t> FrameArray::lastTime() const {
    const auto frame =
        std::find_if(m_packets.rbegin(), m_packets.rend(), [](const MediaPacket& packet) { return packet.isFrame(); });
    return frame == m_packets.rend() ? std::nullopt : std::optional(frame->startMs);
}

std::uint32_t FrameArray::spanMs() const {
    if (m_frames == 0)
        return 0;
    const std::uint32_t first = *firstTime();
    // When the last frame is stamped earlier than the first, say 200 against 5000, the answer is 0
    // and not a wrapped difference.
    return std::max(*lastTime(), first) - first;
}

FrameArray::Iterator FrameArray::firstFrameFrom(std::uint32_t timeMs) const {
    return std::ranges::find_if(
        m_packets, [timeMs](const MediaPacket& packet) { return packet.isFrame() && packet.startMs >= timeMs; });
}

FrameArray::Iterator FrameArray::firstKeyFrame(std::uint32_t notBeforeMs) const {
    return std::ranges::find_if(m_packets, [notBeforeMs](const MediaPacket& packet) {
        return packet.isKeyFrame() && packet.startMs >= notBeforeMs;
    });
}

} // namespace intake
