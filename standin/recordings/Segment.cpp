#include "Segment.h"

#include "standin/camera/media/StreamRecords.h"

#include <thread>

namespace standin {

namespace {

constexpr uint8_t kIndexRecord = 5;
constexpr std::chrono::milliseconds kRenderPoll{2};

Footage::Frame awaitFrame(Footage& footage) {
    for (;; std::this_thread::sleep_for(kRenderPoll)) {
        if (const auto frame = footage.peek())
            return *frame;
    }
}

/// Each byte of the key is the distance to the next pair of neighbours that change places.
std::string scrambled(std::string_view plain, std::string_view key) {
    std::string result(plain);
    size_t at = uint8_t(key[0]);
    for (size_t turn = 1; at < plain.size(); at += uint8_t(key[turn++ % key.size()])) {
        result[at - 1] = plain[at];
        result[at] = plain[at - 1];
    }
    return result;
}

std::string frameRecord(Footage::Frame frame, const Segment::Order& order, uint32_t sequence) {
    std::string data;
    if (!order.scrambleKey.empty() && (frame.isSound || frame.isKey))
        frame.data = data = scrambled(frame.data, order.scrambleKey);
    return records::frame(frame, uint32_t(frame.shownMs - order.clockZeroMs), sequence);
}

} // namespace

Segment Segment::cut(Studio& studio, const Scene& scene, const Order& order) {
    Footage footage = Footage::recorded(studio, scene, order.originMs, order.fromMs);
    Footage::Frame frame = awaitFrame(footage);
    // A segment lies where the stamps of its key frames put it: one with leading pictures is sent before its stamp.
    Segment segment{.startMs = frame.shownMs};
    for (const std::string& record : records::configuration(footage, uint32_t(segment.startMs - order.clockZeroMs)))
        segment.media += record;

    std::string entries;
    int64_t groups = 0;
    for (uint32_t sequence = 0; frame.timeMs < order.limitMs; ++sequence) {
        if (frame.isKey && !frame.isSound) {
            if (groups > 0 && (frame.timeMs >= order.wantedMs || groups == order.maxGroups))
                break;
            entries += records::word(uint32_t(segment.media.size())) +
                       records::word(uint32_t(frame.shownMs - order.clockZeroMs));
            ++groups;
        }
        segment.media += frameRecord(frame, order, sequence);
        footage.pop();
        frame = awaitFrame(footage);
    }

    segment.endMs = frame.timeMs < order.limitMs ? std::min(frame.shownMs, order.limitMs) : order.limitMs;
    const std::string summary = records::word(uint32_t(segment.media.size())) +
                                records::word(uint32_t(segment.endMs - segment.startMs)) +
                                records::word(uint32_t(groups));
    segment.index = records::record(kIndexRecord, false, 0, 0, 0, summary + entries);
    return segment;
}

std::string timelineRecord(TimelineRecord type, int64_t value) {
    return records::record(uint8_t(type), false, 0, uint32_t(value), uint32_t(value >> 32), {});
}

} // namespace standin
