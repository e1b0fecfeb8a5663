// The bounds of the record queue, against a camera that sends more than any reader takes.
#include "flowrelay/session/MediaStream.h"

#include "flowrelay/proto/RelayMessage.pb.h"

#include <gtest/gtest.h>

using namespace TRB;

namespace {

// Plays the camera's side without a link: start() collects the stream's order, and feed() answers
// it with records under the stream id from that order.
class Queue : public testing::Test {
protected:
    // Time 0 starts a live stream, any other time a playback.
    void start(std::int64_t startTimeMs) {
        m_stream.start({startTimeMs});
        ASSERT_TRUE(m_stream.takeOrders(m_orders));
    }

    bool feed(RecordType type, std::uint32_t number, bool isKey, std::size_t size) {
        std::vector<std::uint8_t> record;
        appendRecord(record, {.type = type, .flag = isKey, .dwSeqNum = number}, std::vector<std::uint8_t>(size));
        relay::Media media;
        media.set_stream_id(m_orders.start_stream().stream_id());
        media.set_record(record.data(), record.size());
        return m_stream.accept(media);
    }

    MediaStream m_stream;
    relay::Envelope m_orders;
};

TEST_F(Queue, UnreadLiveVideoIsDroppedToAKeyFrameButKeepsItsConfiguration) {
    start(0);
    feed(RecordType::VideoConfig, 0, false, 30);
    feed(RecordType::AudioConfig, 0, false, 10);
    // Key frames are 0, 25 and 50. The 55 frames add up to 5.5 MB and none is read meanwhile, so
    // older ones are dropped up to a key frame, leaving 50 to 54.
    for (std::uint32_t number = 0; number < 55; ++number)
        ASSERT_TRUE(feed(RecordType::VideoFrame, number, number % 25 == 0, 100'000));

    // Twice the live limit, so that a single read takes everything kept.
    std::vector<std::uint8_t> buffer(2 * MediaStream::kMaxLiveBytes);
    auto bytes = std::span<const std::uint8_t>(buffer).first(std::size_t(m_stream.read(buffer).bytesOrError));
    std::vector<std::pair<int, int>> kept;
    while (const auto record = StreamRecord::parse(bytes)) {
        kept.emplace_back(int(record->header.type), record->header.dwSeqNum);
        bytes = bytes.subspan(record->size());
    }
    EXPECT_EQ(kept, (decltype(kept){{4, 0}, {3, 0}, {2, 50}, {2, 51}, {2, 52}, {2, 53}, {2, 54}}));
}

TEST_F(Queue, APlaybackThatIgnoresItsCreditBreaksTheProtocol) {
    start(1);
    int accepted = 0;
    // Each frame holds 1 MiB and nothing is read. The bound of 100 ends the loop if the stream
    // never refuses; the refusal has to come after 2 to 9 accepted frames.
    while (accepted < 100 && feed(RecordType::VideoFrame, 0, true, 1 << 20))
        ++accepted;
    EXPECT_GT(accepted, 1);
    EXPECT_LT(accepted, 10);
}

} // namespace
