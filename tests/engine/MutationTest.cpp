// Damaged camera streams, played by the real plug-ins. Meant above all for the address sanitizer.
#include "flowrelay/include/FlowRelay.h"
#include "flowrelay/include/StreamFrameHeader.h"
#include "tests/driver/PlayerDriver.h"
#include "tests/support/Media.h"

#include <deque>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <utility>

using namespace test;
using namespace TRB;
using Bytes = std::vector<uint8_t>;

namespace {

constexpr int kStreamsAtOnce = 24;
constexpr int kRounds = 4;
constexpr int kFrames = 20; // more than a source buffers before it plays
constexpr int16_t kFrameMs = 40;

/// What is left to read of each stream, by its handle. Each is read by one thread.
std::array<std::span<const uint8_t>, kStreamsAtOnce + 1> g_unread;

// A byte stream in the making. recordStarts holds the offset in bytes at which each record's
// header begins, so that damage can be aimed at it.
struct Stream {
    Bytes bytes;
    std::vector<size_t> recordStarts;

    void add(StreamFrameHeader header, std::span<const uint8_t> body = {}) {
        recordStarts.push_back(bytes.size());
        appendRecord(bytes, header, body);
    }

    // The body is the video code, the audio code and then the codec's own data. Each code goes in
    // lowest byte first: 0x11223344 becomes 44 33 22 11.
    void addConfiguration(RecordType type, QM2FourCC video, QM2FourCC audio, std::span<const uint8_t> specData) {
        Bytes body;
        for (const QM2FourCC codec : {video, audio}) {
            for (int shift = 0; shift < 32; shift += 8)
                body.push_back(codec >> shift);
        }
        body.insert(body.end(), specData.begin(), specData.end());
        add({type}, body);
    }
};

/// Cut at the delimiter that begins each of them.
std::vector<Bytes> accessUnits(const std::filesystem::path& clip) {
    std::ifstream file(clip);
    const Bytes bytes(std::istreambuf_iterator<char>(file), {});
    // The clip's own first five bytes serve as the delimiter, which suits either codec but needs a
    // clip that begins with one.
    const std::span delimiter = std::span(bytes).first(5);
    std::vector<Bytes> units;
    for (auto at = bytes.begin(); at != bytes.end();) {
        // Searching from the current position itself would find the same delimiter again and never
        // get on. After the last delimiter the search gives the end, which closes the last unit.
        const auto next = std::search(at + 1, bytes.end(), delimiter.begin(), delimiter.end());
        units.emplace_back(std::exchange(at, next), next);
    }
    return units;
}

Stream intactStream(VideoCodec codec, QM2FourCC audio = fourcc::kG711A) {
    const QM2FourCC video = codec == VideoCodec::H264 ? fourcc::kH264 : fourcc::kHevc;
    const auto units = accessUnits(makeVideoClip({codec, 64, 64, kFrames, kFrames / 2, 1}));
    Stream stream;
    stream.addConfiguration(RecordType::VideoConfig, video, audio, units.front());
    stream.addConfiguration(RecordType::AudioConfig, video, audio, Bytes{0x05, 0x88}); // 8000 Hz, mono
    for (uint32_t index = 0; index < units.size(); ++index) {
        stream.add({RecordType::VideoFrame, index == 0, kFrameMs, 0, index * kFrameMs}, units[index]);
        // 40 ms at 8 one-byte samples each make 320 bytes.
        stream.add({RecordType::AudioFrame, 0, kFrameMs, 0, index * kFrameMs}, Bytes(8 * kFrameMs, 0xD5));
    }
    stream.add({RecordType::EndOfStream});
    return stream;
}

/// Most damage goes where it matters: into the headers, and the parameter sets behind them.
Bytes mutated(const Stream& stream, std::mt19937& random) {
    Bytes bytes = stream.bytes;
    for (int count = 1 + random() % 4; count > 0; --count) {
        // In one case of three the damage is kept to the first three records: the two
        // configurations and the first picture.
        const size_t record = random() % (random() % 3 == 0 ? 3 : stream.recordStarts.size());
        const size_t reach = random() % 2 == 0 ? StreamFrameHeader::kSize : 100;
        // Near the end of the stream the offset can run past the last byte, and then wraps around
        // to the start.
        bytes[(stream.recordStarts[record] + random() % reach) % bytes.size()] = random() % 3 == 0 ? 0xFF : random();
    }
    // One stream in eight is also cut short, perhaps to nothing, and so loses its end marker.
    if (random() % 8 == 0)
        bytes.resize(random() % bytes.size());
    return bytes;
}

/// As a recording, since a live view has no end.
bool play(PlayerDriver& driver, size_t handle) {
    driver->SetConfig({QM2_CFG_SPLITTER_IPCAMERA_TIMELINE, {{1, 1}}});
    return driver.play("tcpliveview://tcphandle=" + std::to_string(handle));
}

} // namespace

// Hands the player the next bytes of its stream from memory, at most as many as are left, and
// returns 0 once they are used up. There is no lock, so an entry of g_unread must be filled before
// its player starts.
int32_t TRB::KX_player_read_data(TsHandle handle, unsigned char* buffer, int32_t length) {
    std::span<const uint8_t>& unread = g_unread.at(handle);
    const size_t size = std::min<size_t>(unread.size(), length);
    std::copy_n(unread.begin(), size, buffer);
    unread = unread.subspan(size);
    return static_cast<int32_t>(size);
}

class Mutation : public testing::TestWithParam<VideoCodec> {};

// Shows that the stream is good before it is damaged; otherwise one that is refused at once would
// pass the damage test too.
TEST_P(Mutation, TheUndamagedStreamPlaysToItsEnd) {
    const Stream stream = intactStream(GetParam());
    // The span does not own the bytes; the stream is declared before the driver so that it
    // outlives the reading.
    g_unread[1] = stream.bytes;
    PlayerDriver driver([](const QM2Picture&) {});
    ASSERT_TRUE(play(driver, 1));
    ASSERT_TRUE(driver.waitFor(QM2_STATE_PLAYER_STOPPED));
    EXPECT_TRUE(driver.log().saw(QM2_STATE_PLAYER_VIDEO_RENDERING));
    EXPECT_EQ(driver.log().last(QM2_STATE_PLAYER_STOPPED)->resStatus, QM2_OK);
}

// Only the audio code differs from a stream that plays. No timeline is set, which makes this a
// live view.
TEST(UnknownSound, DoesNotKeepALiveViewFromShowingPictures) {
    const Stream stream = intactStream(VideoCodec::H264, fourcc::kMp3);
    g_unread[1] = stream.bytes;
    PlayerDriver driver([](const QM2Picture&) {});
    ASSERT_TRUE(driver.play("tcpliveview://tcphandle=1"));
    EXPECT_TRUE(driver.waitFor(QM2_STATE_PLAYER_VIDEO_RENDERING));
    EXPECT_TRUE(driver.log().sawMessage(QM2_ERR_MEDIACODEC_AUDIO_UNSUPPORTED));
}

TEST_P(Mutation, EveryDamagedStreamComesToAStop) {
    const Stream stream = intactStream(GetParam());
    std::mt19937 random(1);
    for (int round = 0; round < kRounds; ++round) {
        // Declared before the drivers and so destroyed after them, as the players read these bytes
        // for as long as they run.
        std::deque<Bytes> streams;
        std::deque<PlayerDriver> drivers;
        for (size_t handle = 1; handle <= kStreamsAtOnce; ++handle) {
            g_unread[handle] = streams.emplace_back(mutated(stream, random));
            PlayerDriver& driver = drivers.emplace_back([](const QM2Picture&) {});
            driver->SetConfig({QM2_CFG_SPLITER_CONN_TIMEOUT, 300});
            driver->SetConfig({QM2_CFG_SPLITER_RECV_TIMEOUT, 300});
            // A damaged stream may be refused here, yet its driver must still report the stopped
            // state below. At speed 4 the 800 ms of a whole stream take about 200.
            if (play(driver, handle))
                driver->SetConfig({QM2_CFG_PLAYER_MODE, {QM2_PLAYER_MODE_FORWARD, 4}});
        }
        for (size_t index = 0; index < drivers.size(); ++index)
            ASSERT_TRUE(drivers[index].waitFor(QM2_STATE_PLAYER_STOPPED)) << "round " << round << ", stream " << index;
    }
}

INSTANTIATE_TEST_SUITE_P(Engine, Mutation, testing::Values(VideoCodec::H264, VideoCodec::H265));
