#pragma once

#include "engine/plugins/StreamIntake/base/MediaFormat.h"
#include "engine/plugins/StreamIntake/buffers/CPktBuffer.h"

#include <deque>
#include <memory>

namespace intake {

/// Everything but Frame is a marker: it tells the reader of a change at the place in the stream where it happens. The
/// kind is kept apart from the bytes, so that no frame can pass for a marker.
enum class PacketKind {
    Frame,
    Faces,
    AudioLost,
    NextFrameLost,
    Tampered,
    ZoomOn,
    ZoomOff,
    SourceChange,
    Description,
    Fisheye,
    Speed,
    End,
    /// A frame that the player skipped to catch up, left for a recorder: a recording keeps every picture that arrived.
    SetAside
};

struct MediaPacket {
    PacketKind kind = PacketKind::Frame;
    std::uint32_t startMs = 0;
    std::uint32_t spanMs = 0; ///< In a Speed marker, the speed.
    bool sync = false;
    CPktBuffer::Packet data{};
    std::unique_ptr<AudioFormat> audio{};
    std::unique_ptr<VideoFormat> video{};
    QM2FishEyeParam fisheye{};

    bool isFrame() const { return kind == PacketKind::Frame; }
    bool isKeyFrame() const { return isFrame() && sync; }
};

/// The packets of one track between the source's worker and its reader, oldest first. Not thread-safe.
class FrameArray {
public:
    using Iterator = std::deque<MediaPacket>::const_iterator;

    Iterator begin() const { return m_packets.begin(); }
    Iterator end() const { return m_packets.end(); }
    bool empty() const { return m_packets.empty(); }
    const MediaPacket& front() const { return m_packets.front(); }

    void push(MediaPacket packet) { insert(end(), std::move(packet)); }
    void insert(Iterator before, MediaPacket packet);
    MediaPacket pop();

    /// Removes the packets in [first, last) for which `doomed` holds; returns how many.
    template <class Predicate>
    std::size_t removeIf(Iterator first, Iterator last, Predicate doomed) {
        const auto stop = m_packets.begin() + (last - begin());
        auto kept = m_packets.begin() + (first - begin());
        for (auto packet = kept; packet != stop; ++packet) {
            if (doomed(*packet))
                count(*packet, -1);
            else if (kept++ != packet)
                *(kept - 1) = std::move(*packet);
        }
        const auto removed = static_cast<std::size_t>(stop - kept);
        m_packets.erase(kept, stop);
        return removed;
    }
    template <class Predicate>
    std::size_t removeIf(Predicate doomed) {
        return removeIf(begin(), end(), doomed);
    }
    void removeKind(PacketKind kind);
    /// Turns the frames in [first, last) for which `chosen` holds into SetAside packets.
    template <class Predicate>
    void setAside(Iterator first, Iterator last, Predicate chosen) {
        const auto stop = m_packets.begin() + (last - begin());
        for (auto packet = m_packets.begin() + (first - begin()); packet != stop; ++packet) {
            if (packet->isFrame() && chosen(*packet)) {
                count(*packet, -1);
                packet->kind = PacketKind::SetAside;
                count(*packet, +1);
            }
        }
    }
    template <class Predicate>
    void setAside(Predicate chosen) {
        setAside(begin(), end(), chosen);
    }
    /// Removes everything before `position` but the latest description and lens circle, which still apply to the rest,
    /// and the frames set aside.
    void dropBefore(Iterator position);
    void clear();

    /// These go by frames; markers do not count.
    std::uint32_t frameCount() const { return static_cast<std::uint32_t>(m_frames); }
    std::optional<std::uint32_t> firstTime() const;
    std::optional<std::uint32_t> lastTime() const;
    std::uint32_t spanMs() const;
    Iterator firstFrameFrom(std::uint32_t timeMs) const;
    Iterator firstKeyFrame(std::uint32_t notBeforeMs = 0) const;

    /// Roughly the memory held.
    std::size_t bytes() const { return static_cast<std::size_t>(m_bytes); }

private:
    void count(const MediaPacket& packet, int sign);

    std::deque<MediaPacket> m_packets;
    std::ptrdiff_t m_frames = 0;
    std::ptrdiff_t m_bytes = 0;
};

} // namespace intake
