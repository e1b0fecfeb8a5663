// The stream transport against the stand-in: how much faster than real time a camera's recordings cross the relay
// to a reader that never waits, and how soon sixteen live streams show their first picture.
#include "flowrelay/tests/Client.h"
#include "tests/support/Environment.h"
#include "tests/support/Media.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <list>
#include <thread>

using namespace TRB;
using namespace test;
using Clock = std::chrono::steady_clock;

namespace {

constexpr std::int64_t kNoon = 1'700'049'600'000;
constexpr std::int64_t kRecordingMs = 60'000;
constexpr double kLeastPlaybackSpeed = 4;
constexpr int kLiveStreams = 16;
/// The player gives a stream up when it shows nothing for this long.
constexpr double kPlayerPlayTimeoutMs = 10'000;
constexpr auto kGiveUp = std::chrono::minutes(2);
constexpr auto kDelayWindow = std::chrono::seconds(5);

/// Reads as the engine's stream input does: whatever is there, else a millisecond's pause.
class Reader {
public:
    explicit Reader(TsHandle handle) : m_handle(handle) {}

    /// Reads until a record of `type` came; false on a link failure or after kGiveUp.
    bool readUntil(RecordType type) {
        for (const auto deadline = Clock::now() + kGiveUp; Clock::now() < deadline;) {
            const std::int32_t size = KX_player_read_data(m_handle, m_buffer.data(), std::int32_t(m_buffer.size()));
            if (size < 0)
                return false;
            if (size == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            for (std::span bytes(m_buffer.data(), std::size_t(size)); !bytes.empty();) {
                const auto record = StreamRecord::parse(bytes);
                if (!record)
                    return false;
                if (record->header.type == type)
                    return true;
                bytes = bytes.subspan(record->size());
            }
        }
        return false;
    }

private:
    TsHandle m_handle;
    std::vector<std::uint8_t> m_buffer = std::vector<std::uint8_t>(1 << 20);
};

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void report(const char* key, const char* measure, double value, const char* bound, double limit) {
    std::printf(R"({"key":"%s","measure":"%s","value":%.2f,"%s":%g})"
                "\n",
                key, measure, value, bound, limit);
}

void measurePlayback() {
    const StandIn standIn({"--cameras", "1"});
    const std::string camera = demo::cameraId(1);
    Json::Value section(Json::arrayValue);
    section.append(kNoon);
    section.append(kNoon + kRecordingMs);
    Json::Value sections(Json::arrayValue);
    sections.append(section);
    standIn.control("timeline", json({{"id", camera}, {"sections", sections}}));

    Client client(standIn, camera);
    Reader reader(client.handle());
    const auto start = Clock::now();
    client.startPlayback(kNoon, kNoon + kRecordingMs);
    if (!reader.readUntil(RecordType::EndOfStream))
        throw std::runtime_error("the playback did not end");
    report("relay_playback_speed", "SD-card playback over the relay, times real time",
           double(kRecordingMs) / 1000 / secondsSince(start), "at_least", kLeastPlaybackSpeed);
}

void measureLive() {
    const StandIn standIn({"--cameras", std::to_string(kLiveStreams)});
    // From the handle's creation, as a tile does it, so that lookup, TLS and login count.
    const auto start = Clock::now();
    std::list<Client> clients;
    for (int number = 1; number <= kLiveStreams; ++number)
        clients.emplace_back(standIn, demo::cameraId(number)).startLive();
    std::vector<double> firstPictures;
    for (Client& client : clients) {
        if (!Reader(client.handle()).readUntil(RecordType::VideoFrame))
            throw std::runtime_error("a live stream showed no picture");
        firstPictures.push_back(secondsSince(start) * 1000);
    }
    report("relay_live_first_picture_ms", "Sixteen live streams over the relay, ms to the last first picture",
           std::ranges::max(firstPictures), "at_most", kPlayerPlayTimeoutMs);

    // How long after the camera's time a picture can be read: the transport's share of the delay to the screen.
    std::vector<double> delays;
    for (const auto until = Clock::now() + kDelayWindow; Clock::now() < until;) {
        for (Client& client : clients) {
            if (!Reader(client.handle()).readUntil(RecordType::VideoFrame))
                throw std::runtime_error("a live stream stopped");
            const auto now = std::chrono::system_clock::now().time_since_epoch();
            delays.push_back(double(std::chrono::duration_cast<std::chrono::milliseconds>(now).count() -
                                    KX_player_get_ipcamtime(client.handle())));
        }
    }
    std::ranges::sort(delays);
    std::printf(R"({"key":"relay_live_delay_ms","measure":"Sixteen live streams over the relay, median ms from the )"
                R"(camera's time to the reader","value":%.1f})"
                "\n",
                delays[delays.size() / 2]);
}

} // namespace

int main() {
    isolateEnvironment();
    KX_player_flowrelay_init(nullptr);
    measurePlayback();
    measureLive();
}
