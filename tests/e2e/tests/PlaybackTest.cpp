// Cloud playback in the real client: a day is picked, the timeline dragged, and the picture must show the time asked
// for. The camera's recordings loop a clip whose white bar crosses the picture in 55 seconds, so that where the bar
// stands tells the recording time.
#include "adapters/host/Folders.h"
#include "tests/e2e/client/Zdesk.h"
#include "tests/support/Media.h"

#include <QDateTime>
#include <fmt/format.h>
#include <gmock/gmock.h>

namespace {

using namespace test;

constexpr int kClipWidth = 640;
constexpr int kBarWidth = 8;
constexpr int kFrameMs = 40;
/// 55 s, which an hour is not a multiple of, so that a time zone's error shows.
constexpr int kLoopFrames = 1375;
constexpr std::int64_t kLoopMs = kLoopFrames * kFrameMs;
constexpr std::int64_t kKeyIntervalMs = 1000;
constexpr const char* kTile = "WgtVideoItem-1"; // of the playback, whose index is -1

/// Blue, with a white bar that steps across the whole width in one loop; a key frame every second.
std::filesystem::path timeBarClip() {
    const Command inputs{"-f", "lavfi", "-i", fmt::format("color=0x2040C0:{}x360:r=25", kClipWidth),
                         "-f", "lavfi", "-i", fmt::format("color=white:{}x360:r=25", kBarWidth)};
    const std::string bar = fmt::format("overlay=x=n*{}/{}:y=0", kClipWidth - kBarWidth, kLoopFrames - 1);
    return ffmpegMake(inputs + Command{"-filter_complex", bar, "-frames:v", std::to_string(kLoopFrames), "-g", "25",
                                       "-bf", "0", "-pix_fmt", "yuv420p", "-c:v", "libx264"},
                      ".mp4");
}

/// Where in the clip's minute a picture is, from its bar; nothing when the picture shows no bar.
std::optional<std::int64_t> loopTimeOf(const Image& picture) {
    int left = -1, right = -1, barColumns = 0;
    double barSum = 0;
    for (int x = 0; x < picture.width; ++x) {
        const Rgb colour = picture.crop({x, picture.height / 3, 1, picture.height / 3}).average();
        if (colour.blue > 150 && colour.red < 100) {
            right = x;
            left = left < 0 ? x : left;
        } else if (colour.red > 200 && colour.green > 200 && colour.blue > 200) {
            barSum += x, ++barColumns;
            right = x;
            left = left < 0 ? x : left;
        }
    }
    if (barColumns == 0 || right - left < picture.width / 4)
        return std::nullopt;
    const double scale = double(right - left + 1) / kClipWidth;
    const double barLeft = (barSum / barColumns - left) / scale - kBarWidth / 2.0;
    const double frame = barLeft * (kLoopFrames - 1) / (kClipWidth - kBarWidth);
    return std::llround(frame) * kFrameMs;
}

/// How far `shown` is behind `wanted` within the loop, from -half a loop to +half a loop.
std::int64_t lag(std::int64_t shown, std::int64_t wanted) {
    const std::int64_t ahead = ((wanted - shown) % kLoopMs + kLoopMs) % kLoopMs;
    return ahead > kLoopMs / 2 ? ahead - kLoopMs : ahead;
}

class Playback : public testing::Test {
protected:
    Playback() {
        m_service.control("camera", json({{"id", m_camera}, {"clip", timeBarClip().string()}, {"sound", "alaw"}}));
        m_recordings = m_service.control("recordings", json({{"id", m_camera}}));
    }

    /// The start of the section that holds the instant, where the clip's loop begins.
    std::int64_t originOf(std::int64_t instant) const {
        std::int64_t origin = 0;
        for (const Json::Value& region : m_recordings["regions"]) {
            for (const Json::Value& section : region["sections"]) {
                if (section["start"].asInt64() <= instant && instant < section["end"].asInt64())
                    origin = section["start"].asInt64();
            }
        }
        return origin;
    }

    /// Gives the camera a time zone this many minutes ahead of UTC, before the client learns of it, written as the
    /// service writes it: "America/St_Johns (GMT-3:30) offset -12600".
    void moveCameraEast(int minutes) {
        m_secondsAhead = minutes * 60;
        const std::string zone = fmt::format("Test (GMT{}{}:{:02}) offset {}", minutes < 0 ? '-' : '+',
                                             std::abs(minutes) / 60, std::abs(minutes) % 60, m_secondsAhead);
        m_service.control("device", json({{"id", m_camera}, {"settings", json({{"timeZone", zone}})}}));
    }
    QDateTime cameraTime(const QDate& day, const QTime& time) const {
        return QDateTime(day, time, Qt::OffsetFromUTC, m_secondsAhead);
    }
    QDate camerasDaysAgo(int days) const {
        return QDateTime::currentDateTimeUtc().toOffsetFromUtc(m_secondsAhead).date().addDays(-days);
    }

    /// The newest recording of the camera's day begins at this.
    std::int64_t newestStartOn(const QDate& day) const {
        const std::int64_t dayStart = cameraTime(day, {}).toMSecsSinceEpoch();
        std::int64_t newest = 0;
        for (const Json::Value& region : m_recordings["regions"]) {
            for (const Json::Value& section : region["sections"]) {
                const std::int64_t start = std::max(section["start"].asInt64(), dayStart);
                if (start < dayStart + 24 * 3'600'000 && start < section["end"].asInt64())
                    newest = std::max(newest, start);
            }
        }
        return newest;
    }

    std::optional<std::int64_t> shownLoopTime(Zdesk& client) {
        for (const Widget& tile : client.findAll("WgtVideoItem")) {
            if (tile.name == kTile)
                return loopTimeOf(desktop().screenshot(tile.area));
        }
        return std::nullopt;
    }

    /// Signs in and switches the camera to playback; whether its picture came.
    bool playBack(Zdesk& client) {
        client.signIn();
        client.openCamera(m_service.device(m_camera)["name"].asString());
        client.click("pBtn_Playback");
        return waitUntil([&] { return shownLoopTime(client).has_value(); });
    }

    void pickDay(Zdesk& client, const QDate& day) {
        // The strip is off for a moment whenever the player changes state or loads a day, which it may do between the
        // aim and the click: then the click is lost, and a second one opens the calendar.
        EXPECT_TRUE(waitUntil([&] {
            client.click("WgtPlaybackControl pBtn_DatePicker");
            return waitUntil([&] { return client.shows("QCalendarDateWidget"); }, std::chrono::seconds(3));
        }));
        client.setProperty("QCalendarDateWidget", "selectedDate", day.toString(Qt::ISODate).toStdString());
        client.click("QCalendarDateWidget CalendarEnsureBtn");
    }

    /// Drags the timeline sideways from its middle and answers the time it showed at the release.
    std::int64_t dragTimeline(Zdesk& client, int distance) {
        const Widget strip = client.waitUntilReachable("WgtPlaybackControl");
        const int y = strip.area.y + 20;
        const auto moveTo = [y](int x) { desktop().xdotool({"mousemove", std::to_string(x), std::to_string(y)}); };
        const int from = strip.area.x + strip.area.width / 2;
        moveTo(from);
        desktop().xdotool({"mousedown", "1"});
        client.waitFor("WgtTimelineTip");
        for (int step = 1; step <= 4; ++step)
            moveTo(from + distance * step / 4);
        desktop().xdotool({"mouseup", "1"});
        // The client may still be catching up with the motion. Once it has had the release, which comes after all of
        // it, the hidden tip holds the time of the drop.
        client.waitUntilGone("WgtTimelineTip");
        const std::string shown = client.property("WgtTimelineTip lab_Time", "text").asString();
        // In the camera's time zone.
        const QDateTime time = QDateTime::fromString(QString::fromStdString(shown), "MM/dd HH:mm:ss");
        return cameraTime(QDate(m_day.year(), time.date().month(), time.date().day()), time.time()).toMSecsSinceEpoch();
    }

    /// Whether the picture comes to show `target` before it has played on for 10 s, which playing on from elsewhere
    /// could not do. How long a picture takes to come at all is the machine's, and no part of the measure.
    testing::AssertionResult showsSoon(Zdesk& client, std::int64_t target) {
        constexpr std::int64_t kPlayedOnMs = 10'000;
        constexpr std::int64_t kStepMs = 5'000; ///< the most that the picture plays on from one look to the next
        const std::int64_t wanted = (target - originOf(target)) % kLoopMs;
        std::optional<std::int64_t> last;
        std::int64_t playedOn = 0;
        bool shown = false;
        [[maybe_unused]] const bool ended = waitUntil([&] {
            const std::optional<std::int64_t> now = shownLoopTime(client);
            if (!now)
                return false;
            // A step backwards or a long one forwards is a seek, not playing on.
            if (const std::int64_t step = last ? lag(*last, *now) : -1; step >= 0 && step <= kStepMs)
                playedOn += step;
            last = now;
            shown = lag(*now, wanted) <= kKeyIntervalMs && lag(*now, wanted) >= -3000;
            return shown || playedOn > kPlayedOnMs;
        });
        return testing::AssertionResult(shown) << "wanted " << wanted << " ms into the loop, saw " << last.value_or(-1)
                                               << " after playing on for " << playedOn << " ms";
    }

    StandIn m_service{{"--cameras", "1"}};
    const std::string m_camera = demo::cameraId(1);
    Json::Value m_recordings;
    QDate m_day;
    int m_secondsAhead = 0;
};

struct Source {
    const char* name;
    const char* timelineOption; ///< when it is not the first
    int minutesAhead = 0;       ///< of the camera's time zone; this computer's is UTC
};

class PlaybackFrom : public Playback, public testing::WithParamInterface<Source> {};

TEST_P(PlaybackFrom, ADraggedTimelineShowsTheTimeAskedForOnEachDay) {
    moveCameraEast(GetParam().minutesAhead);
    Zdesk client;
    ASSERT_TRUE(playBack(client));
    if (const char* option = GetParam().timelineOption) {
        client.click("pBtn_SwitchTimeLine");
        client.click(option);
    }

    // Two days ago and five days ago lie in different regions of the cloud.
    for (const int daysAgo : {2, 5}) {
        SCOPED_TRACE(daysAgo);
        m_day = camerasDaysAgo(daysAgo);
        pickDay(client, m_day);
        ASSERT_TRUE(showsSoon(client, newestStartOn(m_day)));
        // At the closest zoom a pixel is about four seconds. Each of these drags moves the bar about half across, so
        // that it cannot come by itself in time to where the seek should put it.
        for (const int distance : {-143, -239, 89}) {
            const std::int64_t target = dragTimeline(client, distance);
            EXPECT_TRUE(showsSoon(client, target)) << "after a drag of " << distance;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(, PlaybackFrom,
                         testing::Values(Source{"Cloud", nullptr}, Source{"Card", "pBtn_Option2"},
                                         Source{"CloudOfACameraNineHoursAhead", nullptr, 9 * 60},
                                         Source{"CloudOfACameraInKolkata", nullptr, 5 * 60 + 30},
                                         Source{"CardOfACameraInKathmandu", "pBtn_Option2", 5 * 60 + 45},
                                         // Its day ends after the next UTC midnight, where a cloud region may begin.
                                         Source{"CloudOfACameraInStJohns", nullptr, -(3 * 60 + 30)}),
                         [](const auto& info) { return info.param.name; });

TEST_P(PlaybackFrom, APickedDaysOnlyRecordingLateInTheEveningPlaysFromItsStart) {
    moveCameraEast(GetParam().minutesAhead);
    m_day = camerasDaysAgo(1);
    const std::int64_t now = QDateTime::currentMSecsSinceEpoch();
    const std::int64_t evening = cameraTime(m_day, {19, 33}).toMSecsSinceEpoch();
    const auto span = [](std::int64_t start, std::int64_t end) {
        Json::Value bounds(Json::arrayValue);
        bounds.append(Json::Int64(start));
        bounds.append(Json::Int64(end));
        return bounds;
    };
    Json::Value sections(Json::arrayValue);
    sections.append(span(evening, cameraTime(m_day, {19, 40}).toMSecsSinceEpoch()));
    sections.append(span(now - 3'600'000, now + 3'600'000));
    m_service.control("timeline", json({{"id", m_camera}, {"sections", sections}}));
    m_recordings = m_service.control("recordings", json({{"id", m_camera}}));
    Zdesk client;
    ASSERT_TRUE(playBack(client));
    if (const char* option = GetParam().timelineOption) {
        client.click("pBtn_SwitchTimeLine");
        client.click(option);
    }
    pickDay(client, m_day);
    EXPECT_TRUE(showsSoon(client, evening));
    const std::int64_t target = dragTimeline(client, -20);
    EXPECT_GE(target, evening);
    EXPECT_TRUE(showsSoon(client, target));
}

TEST_F(Playback, ChangingToTheCardAndBackStaysOnThePickedDay) {
    Zdesk client;
    ASSERT_TRUE(playBack(client));
    m_day = camerasDaysAgo(2);
    pickDay(client, m_day);
    ASSERT_TRUE(showsSoon(client, newestStartOn(m_day)));

    for (const char* option : {"pBtn_Option2", "pBtn_Option1"}) {
        SCOPED_TRACE(option);
        // Away from the start of the recording, so that only a new start can show it again.
        ASSERT_TRUE(showsSoon(client, dragTimeline(client, -143)));
        client.click("pBtn_SwitchTimeLine");
        client.click(option);
        EXPECT_TRUE(showsSoon(client, newestStartOn(m_day)));
        EXPECT_EQ(client.property("QCalendarDateWidget", "selectedDate").asString(),
                  m_day.toString(Qt::ISODate).toStdString());
        const std::int64_t target = dragTimeline(client, -89);
        EXPECT_EQ(
            QDateTime::fromMSecsSinceEpoch(target, Qt::OffsetFromUTC, m_secondsAhead).date().toString(Qt::ISODate),
            m_day.toString(Qt::ISODate));
        EXPECT_TRUE(showsSoon(client, target));
    }
}

TEST_F(Playback, PausesAndPlaysEachSpeedAtItsRate) {
    Zdesk client;
    ASSERT_TRUE(playBack(client));

    // How many seconds of recording the picture shows per second, over `pictureMs` of it.
    const auto rateOver = [&](std::int64_t pictureMs) -> double {
        const auto readAhead = [&](std::int64_t from) {
            const auto now = shownLoopTime(client);
            return now ? ((*now - from) % kLoopMs + kLoopMs) % kLoopMs : 0;
        };
        std::optional<std::int64_t> first;
        EXPECT_TRUE(waitUntil([&] { return (first = shownLoopTime(client)).has_value(); }));
        const auto start = std::chrono::steady_clock::now();
        std::int64_t advanced = 0;
        EXPECT_TRUE(waitUntil([&] { return (advanced = readAhead(first.value_or(0))) >= pictureMs; }));
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        return advanced / 1000.0 / elapsed.count();
    };

    client.click("pBtn_Pause");
    const auto paused = shownLoopTime(client);
    ASSERT_TRUE(paused);
    EXPECT_FALSE(waitUntil([&] { return shownLoopTime(client) != paused; }, std::chrono::milliseconds(1500)))
        << "the picture moves on while paused";
    client.click("pBtn_Pause");

    struct Speed {
        const char* option;
        double rate;
    };
    for (const Speed& speed :
         {Speed{"pBtn_Option1", 0.5}, Speed{"pBtn_Option3", 2}, Speed{"pBtn_Option4", 4}, Speed{"pBtn_Option2", 1}}) {
        SCOPED_TRACE(speed.option);
        client.click("pBtn_Speed");
        client.click(speed.option);
        // What was buffered at the former speed plays out first.
        rateOver(500);
        EXPECT_NEAR(rateOver(std::int64_t(speed.rate * 4000)), speed.rate, speed.rate / 4);
    }
}

TEST_F(Playback, DownloadsAClipOfTheAskedLengthWithRisingProgress) {
    Zdesk client;
    ASSERT_TRUE(playBack(client));
    m_day = QDateTime::currentDateTimeUtc().date().addDays(-2);
    pickDay(client, m_day);
    ASSERT_TRUE(showsSoon(client, newestStartOn(m_day)));

    client.click("pBtn_Download");
    client.setProperty("WgtVideoDownload lEdit_VideoTime", "text", "00:40");
    client.click("WgtVideoDownload pBtn_SaveToLocal");
    std::vector<int> progress;
    ASSERT_TRUE(waitUntil([&] {
        // The bar is reset, to -1, once the download has ended.
        const int percent = client.property("prg_Download", "value").asInt();
        if (percent >= 0 && (progress.empty() || percent != progress.back()))
            progress.push_back(percent);
        return client.shows("WgtDownloadAlreadySave");
    }));
    EXPECT_GE(progress.size(), 3U) << "it rises in steps";
    EXPECT_TRUE(std::ranges::is_sorted(progress)) << testing::PrintToString(progress);

    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(zr::documentsFolder() / "Zerano")) {
        if (entry.path().extension() == ".mp4")
            files.push_back(entry.path());
    }
    ASSERT_EQ(files.size(), 1U);
    EXPECT_EQ(ffmpegComplaints(files[0]), "");
    const double seconds = std::stod(ffprobe(files[0], "stream=duration", "v").at(0));
    EXPECT_NEAR(seconds, 40, kKeyIntervalMs / 1000.0);
}

TEST_F(Playback, ClosingTheClientDuringARecordingLeavesAPlayableFile) {
    const std::filesystem::path folder = zr::documentsFolder() / "Zerano/Record";
    const auto recorded = [&] {
        std::vector<std::filesystem::path> files;
        std::error_code none;
        for (auto entry = std::filesystem::recursive_directory_iterator(folder, none);
             entry != std::filesystem::recursive_directory_iterator(); ++entry) {
            if (entry->path().extension() == ".mp4")
                files.push_back(entry->path());
        }
        return files;
    };
    std::optional<int> exit;
    {
        Zdesk client;
        client.signIn();
        client.openCamera(m_service.device(m_camera)["name"].asString());
        ASSERT_TRUE(waitUntil([&] { return client.findAll("WgtVideoItem0").size() == 1; }));
        client.click("pBtn_Record");
        // Some pictures and sound are in the file once it has grown past its first key frame.
        ASSERT_TRUE(waitUntil([&] {
            const auto files = recorded();
            return files.size() == 1 && std::filesystem::file_size(files[0]) > 30'000;
        }));
        exit = client.quit();
    }
    EXPECT_EQ(exit, 0);
    const auto files = recorded();
    ASSERT_EQ(files.size(), 1U);
    EXPECT_EQ(ffmpegComplaints(files[0]), "");
    EXPECT_THAT(ffprobe(files[0], "stream=codec_type"), testing::ElementsAre("video", "audio"));
}

} // namespace
