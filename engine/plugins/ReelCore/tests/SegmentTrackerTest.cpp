/*
 * Walks a SegmentTracker along a 14-second timeline and checks its time arithmetic and the
 * messages it causes. Messages go from the tracker to the reporter, and deliver() hands them to
 * the log that the assertions read. The tracker remembers where it was, so successive play() calls
 * in one test continue the same playback.
 */
#include "engine/plugins/ReelCore/player/SegmentTracker.h"

#include "engine/include/QM2Config.h"
#include "tests/driver/StatusLog.h"

#include <gmock/gmock.h>

using namespace testing;

namespace {

/// Five seconds of content, two advertisements of two seconds, and more content.
class Segments : public Test {
protected:
    Segments() {
        m_reporter.setStatusCallback(m_log.callback());
        // The numbers after the index are the start in content time, the start in total time and
        // the length. Both advertisements stand at content time 5000, and the last segment resumes
        // there at total time 9000.
        m_tracker.setSegments({{QM2Segment::Content, 0, 0, 0, 5000, ""},
                               {QM2Segment::Advertisement, 1, 5000, 5000, 2000, "first"},
                               {QM2Segment::Advertisement, 2, 5000, 7000, 2000, "second"},
                               {QM2Segment::Content, 3, 5000, 9000, 5000, ""}});
    }

    std::vector<uint32_t> play(uint32_t fromMs, uint32_t toMs) {
        m_log.clear();
        // Both ends are included, in steps of 40 ms.
        for (uint32_t timeMs = fromMs; timeMs <= toMs; timeMs += 40)
            m_tracker.UpdateCurrentSourceInfo(timeMs);
        m_reporter.deliver();
        return m_log.messages();
    }

    test::StatusLog m_log;
    // The tracker takes the reporter by reference, so the reporter must be declared first.
    StatusReporter m_reporter{[] {}};
    SegmentTracker m_tracker{m_reporter};
};

} // namespace

TEST_F(Segments, ContentTimeStandsStillDuringAdvertisements) {
    EXPECT_EQ(m_tracker.advertisementTotal(), 4000);
    // Total times 6000 and 8999 lie in the break and give 5000; 10000 is 1000 into the last
    // segment, so 5000 + 1000 = 6000.
    for (const auto& [total, media] : {std::pair(4000, 4000), {6000, 5000}, {8999, 5000}, {10'000, 6000}})
        EXPECT_EQ(m_tracker.GetMediaPosition(total), media);
    EXPECT_EQ(m_tracker.totalPosition(4999), 4999);
    EXPECT_EQ(m_tracker.totalPosition(6000), 10'000);
}

TEST_F(Segments, AnnouncesTheBreakOnceAndEachAdvertisementInIt) {
    EXPECT_THAT(play(0, 7200), ElementsAre(MESSAGE_INFO_ADVSEGMENT_ENTER, MESSAGE_INFO_ADVSEGMENT_PLAY_START,
                                           MESSAGE_INFO_ADVSEGMENT_PLAY_END, MESSAGE_INFO_ADVSEGMENT_PLAY_START));
    uint32_t durationMs = 0;
    std::string version;
    m_tracker.GetConfig({QM2_CFG_PLAYER_CURRENT_ADSDURATION, durationMs}, 7200);
    m_tracker.GetConfig({QM2_CFG_PLAYER_CURRENT_ADS_VERID, version}, 7200);
    // The duration is that of the whole break, 2000 + 2000, while the version belongs to the
    // advertisement playing at 7200.
    EXPECT_EQ(durationMs, 4000);
    EXPECT_EQ(version, "second");

    // The second advertisement lasts until 9000, but its end must already be announced by 8840.
    EXPECT_THAT(play(7240, 8840), ElementsAre(MESSAGE_INFO_ADVSEGMENT_PLAY_END));
    EXPECT_THAT(play(8880, 10'000), ElementsAre(MESSAGE_INFO_MEDIASEGMENT_ENTER));
}

TEST_F(Segments, OneEnteredLateIsNotAnnouncedAndOneCutShortSaysSo) {
    // Playback joins 1200 ms into the first advertisement, so neither its start nor its end is
    // announced.
    EXPECT_THAT(play(6200, 6960), ElementsAre(MESSAGE_INFO_ADVSEGMENT_ENTER));
    play(7000, 7200);
    m_tracker.finish(false);
    m_reporter.deliver();
    EXPECT_EQ(m_log.last(QM2_STATE_PLAYER_MESSAGE)->dwParam2, MESSAGE_INFO_ADVSEGMENT_PLAY_UNCOMPLETE);
}
