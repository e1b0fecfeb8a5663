// Live view and playback through the exported functions, from the stand-in's cameras.
#include "Client.h"
#include "base/Files.h"
#include "base/Text.h"
#include "tests/support/Environment.h"
#include "tests/support/Media.h"

#include <gtest/gtest.h>

#include <list>
#include <set>

using namespace std::string_literals;
using namespace test;
using namespace TRB;

namespace {

constexpr std::int64_t kNoon = 1'700'049'600'000;
const std::string kCamera = demo::cameraId(1);

/// The access units of a clip that has a delimiter before each, as they must arrive.
std::vector<std::string> accessUnits(const std::filesystem::path& clip) {
    const std::string shortCodes = zr::replaceAll(*zr::readFile(clip), "\0\0\0\1"s, "\0\0\1"s);
    const std::string stream = zr::replaceAll(shortCodes, "\0\0\1"s, "\0\0\0\1"s);
    const std::string delimiter = stream.substr(0, 5);
    std::vector<std::string> units;
    for (std::size_t at = 0, next = 0; at != std::string::npos; at = next) {
        next = stream.find(delimiter, at + 1);
        units.push_back(stream.substr(at, next - at));
    }
    return units;
}

testing::AssertionResult loops(const std::vector<std::string>& frames, const std::vector<std::string>& clip) {
    for (std::size_t i = 0; i < frames.size(); ++i) {
        if (frames[i] != clip[i % clip.size()])
            return testing::AssertionFailure() << "frame " << i << " differs";
    }
    return testing::AssertionSuccess();
}

/// About 1.5 MB a second, to fill queues quickly.
std::filesystem::path heavyClip() {
    return ffmpegMake({"-f", "lavfi", "-i", "nullsrc=320x180:r=25,geq=random(1)*255:128:128", "-frames:v", "25",
                       "-pix_fmt", "yuv420p", "-c:v", "libx264", "-preset", "ultrafast", "-qp", "20", "-x264-params",
                       "aud=1:keyint=5"},
                      ".h264");
}

void setSections(const StandIn& standIn, std::initializer_list<std::pair<std::int64_t, std::int64_t>> sections) {
    Json::Value spans;
    for (const auto& [start, end] : sections) {
        Json::Value& span = spans.append(Json::arrayValue);
        span.append(start);
        span.append(end);
    }
    standIn.control("timeline", json({{"id", kCamera}, {"sections", spans}}));
}

std::vector<std::uint32_t> timesOf(const Client& client, RecordType type) {
    std::vector<std::uint32_t> times;
    for (const Record& record : client.records()) {
        if (record.header.type == type)
            times.push_back(record.header.dwTimeStart);
    }
    return times;
}

testing::AssertionResult isPaced(const std::vector<std::uint32_t>& times, std::uint32_t stepMs) {
    for (std::size_t i = 0; i < times.size(); ++i) {
        if (times[i] != i * stepMs)
            return testing::AssertionFailure() << "frame " << i << " is at " << times[i];
    }
    return testing::AssertionSuccess();
}

TEST(Live, SixteenStreamsArriveByteExact) {
    const auto clip = makeVideoClip({.frames = 30});
    const StandIn standIn({"--media", clip});
    std::list<Client> clients;
    for (int number = 1; number <= 16; ++number)
        clients.emplace_back(standIn, demo::cameraId(number)).startLive();

    for (Client& client : clients) {
        ASSERT_TRUE(client.readFrames(45));
        EXPECT_TRUE(loops(client.bodies(RecordType::VideoFrame), accessUnits(clip)));
        EXPECT_TRUE(isPaced(timesOf(client, RecordType::VideoFrame), 40));
        EXPECT_TRUE(isPaced(timesOf(client, RecordType::AudioFrame), 40));
        EXPECT_NEAR(double(KX_player_get_ipcamtime(client.handle()) / 1000), double(std::time(nullptr)), 120);
    }
    // This thread, the event loop, and perhaps a sanitizer's.
    EXPECT_TRUE(waitUntil([] { return threadCount() <= 3; }));
}

double pitchOfFile(const std::filesystem::path& file) {
    constexpr int kRate = 8000;
    const auto wave = scratchFile(".wav");
    // Raw G.711 does not state its rate.
    outputOf(file.extension() == ".aac" ? Command{"ffmpeg", "-i", file, wave}
                                        : Command{"ffmpeg", "-ar", std::to_string(kRate), "-i", file, wave});
    return pitchOf(ffmpegSound(wave, kRate), kRate);
}

struct CameraKind {
    const char* id;
    std::string codecs; ///< The two little-endian codes that open a configuration.
    std::string audioConfig;
    const char* videoSuffix;
    const char* soundSuffix;
};

class GeneratedLive : public testing::TestWithParam<CameraKind> {};

TEST_P(GeneratedLive, BeginsWithItsConfigurationAndDecodes) {
    const CameraKind& kind = GetParam();
    const StandIn standIn;
    const Json::Value camera = standIn.control("camera", json({{"id", kind.id}, {"prepare", true}}));
    Client client(standIn, kind.id);
    client.startLive();
    ASSERT_TRUE(client.readFrames(25));

    auto record = client.records().begin();
    EXPECT_EQ(record->header.type, RecordType::VideoConfig);
    EXPECT_TRUE(record->body.starts_with(kind.codecs + "\0\0\0\1"s));
    const std::string parameterSets = record->body.substr(StreamFrameHeader::kConfigCodecsSize);
    if (kind.soundSuffix) {
        EXPECT_EQ((++record)->body, kind.codecs + kind.audioConfig);
        EXPECT_NEAR(pitchOfFile(client.save(RecordType::AudioFrame, kind.soundSuffix)), camera["toneHz"].asInt(), 10);
    } else {
        EXPECT_EQ(client.count(RecordType::AudioFrame), 0U);
    }
    EXPECT_TRUE((++record)->header.isKeyFrame());
    EXPECT_NE(record->body.find(parameterSets), std::string::npos);

    const auto hashes = ffmpegFrameHashes(client.save(RecordType::VideoFrame, kind.videoSuffix));
    EXPECT_EQ(hashes.size(), client.count(RecordType::VideoFrame));
    EXPECT_GE(std::set(hashes.begin(), hashes.end()).size(), 25U);
}

INSTANTIATE_TEST_SUITE_P(Cameras, GeneratedLive,
                         testing::Values(CameraKind{demo::kGbCamera, " 462a117", "\x15\x88", ".h264", ".al"},
                                         CameraKind{demo::kFixedCamera, " 462u117", "\x15\x88", ".h264", ".ul"},
                                         CameraKind{demo::kH265Camera, "cveh caa", "\x14\x08", ".hevc", ".aac"},
                                         CameraKind{demo::kSilentCamera, " 462\0\0\0\0"s, "", ".h264", nullptr}));

TEST(Live, FollowsItsCameraOfflineAndToAnotherQuality) {
    const StandIn standIn;
    Client client(standIn, kCamera);
    client.startLive();
    ASSERT_TRUE(client.readFrames(1));
    EXPECT_EQ(ffprobe(client.save(RecordType::VideoFrame, ".h264"), "stream=height"), std::vector{"720"s});

    standIn.control("device", json({{"id", kCamera}, {"online", false}}));
    ASSERT_TRUE(waitUntil([&] { return client.read() == kStreamCameraOffline; }));
    const std::size_t before = client.records().size();
    standIn.control("device", json({{"id", kCamera}, {"online", true}, {"settings", json({{"HDVideo", "Off"}})}}));
    ASSERT_TRUE(client.readUntil([&] { return client.records().size() > before + 2; }));

    EXPECT_EQ(client.records()[before].header.type, RecordType::VideoConfig);
    const auto picture = scratchFile(".h264");
    zr::writeFile(picture, client.records()[before + 2].body);
    EXPECT_EQ(ffprobe(picture, "stream=height"), std::vector{"360"s});
    EXPECT_TRUE(std::ranges::is_sorted(timesOf(client, RecordType::VideoFrame)));
}

TEST(Live, StopAndStartDiscardEverythingOlder) {
    const StandIn standIn({"--media", makeVideoClip()});
    Client client(standIn, kCamera);
    for (int round = 0; round < 5; ++round) {
        // A playback keeps plenty of data in flight.
        client.startPlayback(std::time(nullptr) * 1000 - 600'000, 0);
        ASSERT_TRUE(client.readFrames(1));
        client.startLive();
        ASSERT_TRUE(client.readFrames(3));
        EXPECT_EQ(client.records().front().header.type, RecordType::VideoConfig);
        EXPECT_EQ(client.count(RecordType::VideoConfig), 1U);
        EXPECT_TRUE(isPaced(timesOf(client, RecordType::VideoFrame), 40));
    }
    unsigned char tooSmall[StreamFrameHeader::kSize];
    EXPECT_TRUE(waitUntil(
        [&] { return KX_player_read_data(client.handle(), tooSmall, sizeof tooSmall) == kStreamBufferTooSmall; }));

    const std::size_t before = client.records().size();
    KX_player_start_playback(client.handle(), false, 0, EuChannelMode::Relay, nullptr, nullptr);
    ASSERT_TRUE(client.readUntil([&] { return standIn.control("camera", json({{"id", kCamera}}))["streams"] == 0; }));
    EXPECT_EQ(client.records().size(), before);
}

TEST(Playback, LosesNothingToAPauseOrARelayRestart) {
    const auto clip = heavyClip();
    const StandIn standIn({"--media", clip});
    setSections(standIn, {{kNoon, kNoon + 60'000}});
    Client client(standIn, kCamera);
    client.startPlayback(kNoon + 1000, kNoon + 11'000);
    ASSERT_TRUE(client.readFrames(1));

    // The reader pauses until the camera has run out of credit. Queries must still get through.
    const auto camera = [&] { return standIn.control("camera", json({{"id", kCamera}})); };
    ASSERT_TRUE(waitUntil([&] { return camera()["waitsForCredit"].asBool(); }));
    SDCardInfo_t card;
    EXPECT_EQ(KX_player_query_sdcard_info(client.handle(), &card, nullptr), 0);
    standIn.control("relay", json({{"restart", true}}));
    ASSERT_TRUE(client.waitForStatus(kStreamOk, 2));

    ASSERT_TRUE(client.readToEnd());
    EXPECT_EQ(client.count(RecordType::VideoFrame), 250U);
    EXPECT_EQ(client.count(RecordType::AudioFrame), 250U);
    EXPECT_TRUE(loops(client.bodies(RecordType::VideoFrame), accessUnits(clip)));
    EXPECT_TRUE(isPaced(timesOf(client, RecordType::VideoFrame), 40));
    EXPECT_EQ(KX_player_get_ipcamtime(client.handle()), kNoon + 10'960);
}

TEST(Playback, PassesOverGapsAndEndsWithTheRecordings) {
    const StandIn standIn;
    setSections(standIn, {{kNoon, kNoon + 12'000}, {kNoon + 60'000, kNoon + 61'000}});
    Client client(standIn, kCamera);
    client.startPlayback(kNoon + 8500, 0);
    ASSERT_TRUE(client.readToEnd());

    // From the key frame at 8 s, across two takes, then the second section: 15 pictures a second, all different.
    const auto times = timesOf(client, RecordType::VideoFrame);
    ASSERT_EQ(times.size(), 75U);
    EXPECT_EQ(times[0], 0U);
    EXPECT_EQ(times[30], 2000U);
    EXPECT_EQ(times[60], 52'000U);
    const auto hashes = ffmpegFrameHashes(client.save(RecordType::VideoFrame, ".h264"));
    EXPECT_EQ(std::set(hashes.begin(), hashes.end()).size(), 75U);

    client.startPlayback(kNoon + 20'000, kNoon + 30'000);
    ASSERT_TRUE(client.readToEnd());
    EXPECT_EQ(client.records().size(), 1U);
}

} // namespace
