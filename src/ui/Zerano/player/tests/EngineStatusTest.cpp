#include "src/ui/Zerano/player/control/StatusPolicy.h"
#include "src/ui/Zerano/player/engine/StatusTranslator.h"

#include <gmock/gmock.h>

using testing::ElementsAre;
using Action = StatusPolicy::Action;

namespace {

constexpr QM2PlayerCallbackData stopped(QM2Result error, std::uint32_t completed = 0) {
    return {.dwStatus = QM2_STATE_PLAYER_STOPPED, .resStatus = error, .dwParam1 = completed};
}

constexpr QM2PlayerCallbackData message(std::uint32_t kind, std::uint32_t code) {
    return {.dwStatus = QM2_STATE_PLAYER_MESSAGE, .resStatus = code, .dwParam1 = code, .dwParam2 = kind};
}

constexpr QM2PlayerCallbackData buffering(std::uint32_t percent) {
    return {.dwStatus = QM2_STATE_PLAYER_BUFFERING, .dwParam1 = percent};
}

constexpr QM2PlayerCallbackData kFirstPicture{
    .dwStatus = QM2_STATE_PLAYER_VIDEO_RENDERING, .dwWidth = 640, .dwHeight = 360};

TEST(EngineStatus, MapsToTheClientsCodes) {
    const std::pair<QM2PlayerCallbackData, PlayerStatusInfo> cases[] = {
        {stopped(0), {3, 0}},
        {stopped(0, 1), {3, 100018}},
        {stopped(513, 1), {3, 100005}},
        {stopped(769), {3, 100005}},
        {stopped(29), {3, 100016}},
        {stopped(20488), {3, 100300}},
        {stopped(399), {3, 399}},
        {stopped(450), {3, 100450}},
        {stopped(700), {3, 700}},
        {message(0x102, 0x800C), {7, 0x800C}},
        {message(0x103, 0x8004), {3, 100300}},
        {message(0x5000078, 0x8004), {8, 0x8004}},
        {message(0x500008D, 1), {10, 1}},
        {message(0x9000036, 1), {11, 1}},
        {message(0x900004B, 2), {13, 2}},
        {message(0x104, 26), {7, 100011}},
        {message(0x103, 26), {7, 26}},
        {buffering(40), {18, 40}},
        {kFirstPicture, {6, 0, 640, 360}},
        {{.dwStatus = 7}, {17, 0}},
        {{.dwStatus = 8}, {19, 0}},
        {{.dwStatus = 9, .resStatus = 5}, {0, 0}},
    };
    for (const auto& [engine, expected] : cases)
        EXPECT_EQ(mapEngineStatus(engine), expected) << engine.dwStatus << '/' << engine.resStatus;
}

TEST(StatusTranslator, PassesPlayingOnOnceAndReportsOnlyWhenAskedTo) {
    StatusTranslator translator;
    std::vector<int> statuses;
    int reports = 0;
    translator.setStatusCallback([&](const PlayerStatusInfo& info) { statuses.push_back(info.status); });
    translator.setDataCollectionCallback([&](const std::string&) { ++reports; });

    const QM2PlayerCallbackData playing{.dwStatus = QM2_STATE_PLAYER_PLAYING};
    for (const auto& status : {playing, playing, kFirstPicture, playing, stopped(0)})
        translator.PlaybackCB(status, nullptr);
    EXPECT_THAT(statuses, ElementsAre(1, 6, 1, 3));
    EXPECT_EQ(reports, 0);

    translator.noteSetting({QM2_CFG_COMMON_DATA_COLLECTION, true});
    for (const auto& status : {playing, kFirstPicture, stopped(0)})
        translator.PlaybackCB(status, nullptr);
    EXPECT_EQ(reports, 2);
}

TEST(PlayReports, TellHowThePlayWent) {
    PlayReports reports;
    reports.opened(0xFFFFFF00); // The tick counter wraps meanwhile.
    const std::pair<QM2PlayerCallbackData, std::uint32_t> play[] = {
        {kFirstPicture, 44},    {buffering(0), 1000},           {buffering(0), 1200},
        {buffering(100), 1500}, {message(0x102, 0x800C), 2000}, {message(0x102, 0x800D), 2750},
        {kFirstPicture, 3000},  {stopped(769), 4000},           {stopped(2), 4100},
    };
    for (const auto& [status, tick] : play) {
        reports.observe(status, tick);
        reports.trackBuffering(status, tick);
    }
    const auto figures = [](const QM2Query& query) {
        switch (query.id()) {
        case QM2_CFG_COMMON_DATA_COLLECT_SESSION_ID:
            query.answer(QM2_CFG_COMMON_DATA_COLLECT_SESSION_ID, 1ULL << 40);
            break;
        case QM2_CFG_COMMON_DATA_COLLECT_PLAY_DURATION:
            query.answer(QM2_CFG_COMMON_DATA_COLLECT_PLAY_DURATION, 5000);
            break;
        case QM2_CFG_COMMON_DATA_COLLECT_FPS: query.answer(QM2_CFG_COMMON_DATA_COLLECT_FPS, 24500); break;
        case QM2_CFG_COMMON_DATA_COLLECT_HW_CODEC: query.answer(QM2_CFG_COMMON_DATA_COLLECT_HW_CODEC, true); break;
        }
    };

    EXPECT_EQ(reports.preparedReport(figures),
              R"({"action":"playerprepared","sessionid":"1099511627776","version":"3.5.110.1.0.0.10","iocon":0,)"
              R"("opencost":0,"codecmod":1,"openglmod":0,"firstvid":300,"videores":0,"videotyp":0,"audiotyp":0})");
    EXPECT_EQ(reports.stopReport(figures, false),
              R"({"action":"playerstop","sessionid":"1099511627776","iotyp":0,"videodec":0.000,"livedelay":0,)"
              R"("fetype":0,"duration":5.000,"fps":24.500,"livedynbuf":0,"bufcnt":2,"buftimelen":1.250,)"
              R"("bufrate":0.25,"stoperror":100005})");
}

TEST(StatusPolicy, RetriesOnlyALiveViewAndCountsAfreshAfterAPictureOrAReport) {
    StatusPolicy policy(2);
    const auto fail = [&](bool live) { return policy.update({kPlayerStatusStopped, kStopStreamFailed}, live, true); };

    EXPECT_EQ(fail(false), Action::Report);
    EXPECT_EQ(fail(true), Action::Retry);
    policy.update({kPlayerStatusRenderingStart}, true, true);
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(fail(true), Action::Retry);
        EXPECT_EQ(fail(true), Action::Retry);
        EXPECT_EQ(fail(true), Action::Report);
    }
    EXPECT_EQ(policy.update({kPlayerStatusStopped, 100011}, true, true), Action::Report);
}

TEST(StatusPolicy, FollowsAPlaybackThroughItsSections) {
    const struct {
        PlayerStatusInfo status;
        bool sectionsDone;
        Action action;
        int state;
    } steps[] = {
        {{4}, false, Action::PlayAndReport, 1},
        {{18, 0}, false, Action::Report, 5},
        {{18, 50}, false, Action::Report, 5},
        {{18, 100}, false, Action::Report, 6},
        {{6}, false, Action::Report, 3},
        {{7, 32780}, false, Action::Report, 3},
        {{7, -29}, false, Action::Report, -1},
        {{2}, false, Action::Report, 4},
        {{7, 32793}, false, Action::NextSectionOrReport, -1},
        {{3, 100018}, false, Action::Ignore, 7},
        {{1}, true, Action::Report, 2},
        {{3, 100018}, true, Action::Report, 7},
    };
    StatusPolicy policy(2);
    for (const auto& step : steps) {
        EXPECT_EQ(policy.update(step.status, false, step.sectionsDone), step.action) << step.status.status;
        EXPECT_EQ(policy.state(), step.state) << step.status.status;
    }
}

} // namespace
