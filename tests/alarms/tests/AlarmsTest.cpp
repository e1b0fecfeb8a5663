#include "adapters/host/Folders.h"
#include "adapters/host/HostFacts.h"
#include "tests/e2e/client/Zdesk.h"

#include <gmock/gmock.h>

namespace {

using namespace test;
using namespace testing;

class Alarms : public TestWithParam<const char*> {
protected:
    Alarms() {
        // The name holds both kinds of quote, and the tests expect it unchanged in the pop-up, the
        // database and the player.
        m_service.control("device", json({{"id", demo::cameraId(1)}, {"name", "Ann's \"till\""}}));
        // Four hours of recording, without events but the test's own.
        Json::Value sections;
        sections[0][0] = Json::Int64(zr::GetCurrentTimeMs() - 4 * 3'600'000);
        sections[0][1] = Json::Int64(zr::GetCurrentTimeMs());
        for (const int camera : {1, 2})
            m_service.control("timeline", json({{"id", demo::cameraId(camera)}, {"sections", sections}}));
        m_client.signIn();
        // An alarm raised before the client listens could be missed, so no test begins until the
        // relay has a listener.
        EXPECT_TRUE(waitUntil([&] { return m_service.control("relay")["listeners"].asInt() > 0; }));
    }

    // Reads the database while the client may be writing to it, so sqlite3 waits up to 30 seconds
    // for a lock. Columns come out separated by "|" and each row ends with a line break, which the
    // expected texts must include.
    static std::string stored(const std::string& columns, const std::string& condition = "1") {
        return outputOf({"sqlite3", "-cmd", ".timeout 30000", zr::GetDbFolder() / "Zdesk.db",
                         "select " + columns + " from AlarmMessage where " + condition});
    }

    static std::vector<std::filesystem::path> thumbnailsBelow(const std::filesystem::path& folder) {
        std::vector<std::filesystem::path> files;
        std::error_code vanished;
        // With the error code, a folder that does not exist gives an empty list and no exception,
        // so callers can poll before the client has made it.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, vanished)) {
            if (entry.path().filename().string().find("event") != std::string::npos)
                files.push_back(entry.path());
        }
        return files;
    }

    /// A page's pictures are files named after their events, which go when the page is turned.
    static bool showsEvents(int newest, int oldest) {
        std::vector<Matcher<std::string>> names;
        // The "x" that ends each id keeps numbers apart: "event1x" is not part of "event11x",
        // whereas "event1" would be.
        for (int number = oldest; number <= newest; ++number)
            names.push_back(HasSubstr("event" + std::to_string(number) + "x"));
        const auto files = thumbnailsBelow(zr::documentsFolder() / "Zerano/AlarmMsgPic");
        // Needs exactly one file for each number, in any order, so a picture left over from
        // another page makes this false.
        return Value(std::vector<std::string>(files.begin(), files.end()), UnorderedElementsAreArray(names));
    }

    /// Away from midnight, so that the list's "today" holds every alarm of the test.
    static std::string zoneAtNoon() { return "TZ=TEST" + std::to_string(zr::GetCurrentTimeMs() / 3'600'000 % 24 - 12); }

    // Declared before the client, so it runs before the client starts and is stopped after it.
    StandIn m_service{{"--cameras", "2"}};
    // The zone's offset counts hours west of UTC. At 20:00 UTC it is 20 - 12 = 8, and 20:00 less
    // eight hours is noon; at 03:00 UTC it is -9, which again gives 12:00.
    Zdesk m_client{{.language = GetParam(), .environment = {zoneAtNoon()}}};
};

TEST_P(Alarms, APushedOneSlidesInIsStoredAndPlaysItsClip) {
    // The pop-up lasts six seconds, which a busy machine can miss: then the camera raises another.
    int raised = 0;
    ASSERT_TRUE(waitUntil([&] {
        const auto tips = m_client.findAll("WgtAlarmTip labelMessage");
        // Raises another only when no pop-up shows and all earlier alarms are stored. With nothing
        // raised the count must be 0, after event1 it must be 1, so that rows and ids stay in
        // step.
        if (tips.empty() && stored("count(*)") == std::to_string(raised) + "\n") {
            m_service.control("alarm", json({{"id", demo::cameraId(1)},
                                             {"time", Json::Int64(zr::GetCurrentTimeMs() - 120'000)},
                                             {"eventId", "event" + std::to_string(++raised)}}));
        } else if (!tips.empty() && tips[0].area.x + tips[0].area.width < 1920) {
            // Reached once the pop-up's right edge is inside 1920 pixels, so that the click does
            // not go to a place it is still sliding through.
            EXPECT_THAT(tips[0].text, StartsWith("\"Ann's \"till\"\""));
            m_client.keepScreenshot(std::string("alarm-pop-up-") + GetParam(), "WgtAlarmTip");
            Zdesk::click(tips[0]);
        }
        return m_client.shows("WgtPlayBack");
    }));

    // The clip is really playing only when its elapsed time has left zero.
    ASSERT_TRUE(waitUntil([&] { return !m_client.waitFor("labelTimeProgress").text.starts_with("00:00:00"); }));
    EXPECT_THAT(m_client.waitFor("labelTimeProgress").text, EndsWith("/ 00:01:35"));
    EXPECT_FALSE(m_client.shows("WgtPlayBack WgtVideoError"));
    m_client.keepScreenshot(std::string("alarm-clip-") + GetParam());
    // The pop-up's time ends while the clip that its click opened still plays.
    m_client.waitUntilGone("WgtAlarmTip");
    m_client.click("WgtPlayBack pBtnClose");
    EXPECT_EQ(stored("event_id, alarm_type, hasService, device_name", "id = 1"), "event1|1|1|Ann's \"till\"\n");
}

TEST_P(Alarms, ThirtyOneFillThreePagesNewestFirst) {
    constexpr Json::Int64 kApartMs = 360'000;
    // The oldest alarm is 31 steps of six minutes back, or 186 minutes, and the newest one step
    // back, so all lie within the four recorded hours.
    const Json::Int64 first = zr::GetCurrentTimeMs() - 32 * kApartMs;
    for (int number = 1; number <= 31; ++number) {
        // The second one comes from another camera, in the same second as the third.
        m_service.control("alarm",
                          json({{"id", demo::cameraId(number == 2 ? 2 : 1)},
                                {"type", 1 + number % 2},
                                {"time", first + (number == 2 ? 3 : number) * kApartMs},
                                {"eventId", (number == 31 ? "../../event" : "event") + std::to_string(number) + "x"}}));
    }
    // Equal counts show that none of the 31 was lost and none stored twice.
    ASSERT_TRUE(waitUntil([&] { return stored("count(distinct event_id), count(*)") == "31|31\n"; }));
    EXPECT_EQ(stored("device_id, alarm_type", "event_id = 'event2x'"), demo::cameraId(2) + "|1\n");

    m_client.reveal("WgtHomeMenuLeft pBtn_Message");
    m_client.click("WgtHomeMenuLeft pBtn_Message");
    // A page holds 15 alarms: 31 to 17, then 16 to 2, which leaves number 1 alone on the third.
    EXPECT_TRUE(waitUntil([] { return showsEvents(31, 17); }));
    // Searches the whole documents folder, not only the pictures' own, so a file that the "../../"
    // in the newest id had led elsewhere below it would be counted too.
    EXPECT_THAT(thumbnailsBelow(zr::documentsFolder()), SizeIs(15));
    EXPECT_THAT(m_client.blemishes(), IsEmpty());
    m_client.keepScreenshot(std::string("alarm-list-") + GetParam());
    m_client.click("pBtnNextPage");
    EXPECT_TRUE(waitUntil([] { return showsEvents(16, 2); }));
    m_client.click("pBtnPage3");
    EXPECT_TRUE(waitUntil([] { return showsEvents(1, 1); }));
    EXPECT_FALSE(m_client.shows("pBtnPage4"));

    // The third page has a single row, event 1 of the first camera, so a click near the list's top
    // left corner opens that camera's clip.
    const Rect list = m_client.waitFor("WgtAlarmMsg listView").area;
    desktop().click(list.x + 60, list.y + 40);
    EXPECT_EQ(m_client.waitFor("WgtPlayBack labDeviceName").text, "Ann's \"till\"");
}

INSTANTIATE_TEST_SUITE_P(Languages, Alarms, Values("english", "chinese"), [](const auto& info) { return info.param; });

} // namespace
