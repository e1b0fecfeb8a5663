#include "src/ui/Zerano/player/control/PlayPlan.h"

#include "src/ui/Zerano/player/control/StreamRoutes.h"

#include <gmock/gmock.h>

using testing::ElementsAre;

void PrintTo(const RecordSection& section, std::ostream* out) {
    *out << section.url << " " << section.start << " to " << section.end;
}

namespace {

const CloudRegions kRegions = {{300, 0, "new"}, {200, 300, "mid"}, {100, 200, "old"}};

/// A device whose URLs just name the way they take.
struct Source : HRXPlayerDataSource {
    bool gb = false;
    bool lan = false;
    StreamKind kind = StreamKind::Tcp;

    bool isGb28181Device() const override { return gb; }
    bool isRtpStream() const override { return lan; }
    bool isSectionPlayback() const override { return true; }
    StreamKind getStreamKind() const override { return kind; }
    std::string getTcpLiveUrl() override { return "tcp"; }
    std::string getRtpLiveUrl() override { return "rtp"; }
    std::string getSectionPlayUrl(const std::string& host) const override { return "cloud:" + host; }
    std::deque<RecordSection> getRecordSections(std::int64_t start, std::int64_t end) const override {
        return sectionsInWindow(kRegions, start, end);
    }

    std::string getClientId() const override { return {}; }
    int getLiveChannel() const override { return 0; }
    int switchChannel() override { return 0; }
    void startStreaming(std::int64_t, std::int64_t) override {}
    std::string getPlaybackUrl(std::int64_t, std::int64_t) override { return {}; }
    void startPlayback(std::int64_t, std::int64_t) override {}
};

TEST(PlayPlan, ASeekChoosesModeAndUrl) {
    enum Device { Cloud, Direct, Lan, Gb };
    const struct {
        Device device;
        bool relayOnly;
        std::optional<std::string> url;
        std::int64_t position;
        PlayMode mode;
        const char* opens;
    } cases[] = {
        {Cloud, false, {}, 0, PlayMode::Live, "tcp"},
        {Direct, false, {}, 0, PlayMode::Live, "rtp"},
        {Direct, true, {}, 0, PlayMode::Window, "tcp"},
        {Cloud, true, {}, 150, PlayMode::Window, "rtp"},
        {Cloud, true, "", 150, PlayMode::Window, "rtp"},
        {Cloud, false, {}, 150, PlayMode::CameraPlayback, "rtp"},
        {Lan, true, {}, 150, PlayMode::CameraPlayback, "rtp"},
        {Cloud, true, "any", 250, PlayMode::CloudSections, "cloud:mid"},
        {Gb, true, "any", 250, PlayMode::Window, "cloud:mid"},
        {Gb, false, {}, -1, PlayMode::Live, "tcp"},
    };
    for (const auto& c : cases) {
        Source source;
        source.gb = c.device == Gb;
        source.lan = c.device == Lan;
        source.kind = c.device == Direct ? StreamKind::Rtp : StreamKind::Tcp;
        PlayPlan plan(source, c.relayOnly);
        plan.planSeek(c.url, c.position, 400);
        EXPECT_EQ(plan.mode(), c.mode) << "case " << &c - cases;
        EXPECT_EQ(plan.url(), c.opens) << "case " << &c - cases;
    }
}

TEST(PlayPlan, CloudSectionsPlayOldestFirstEachWithItsOwnWindow) {
    Source source;
    PlayPlan plan(source, true);
    plan.planSeek("any", 150, 400);

    std::vector<RecordSection> played;
    do {
        played.push_back({plan.startTime(), plan.endTime(), plan.url()});
        EXPECT_EQ(plan.sectionsDone(), played.size() == 3);
    } while (plan.advance());
    EXPECT_THAT(played, ElementsAre(RecordSection{150, 200, "cloud:old"}, RecordSection{200, 300, "cloud:mid"},
                                    RecordSection{300, 400, "cloud:new"}));

    plan.planSeek("any", 10, 20);
    EXPECT_EQ(plan.url(), "cloud:new") << "without a section the last region stays";
    plan.planLive();
    EXPECT_EQ(plan.url(), "tcp");
}

TEST(StreamRoutes, AWindowTakesNoPieceOfARegionThatOnlyTouchesIt) {
    const struct {
        std::int64_t start, end;
        std::vector<RecordSection> pieces;
    } cases[] = {
        {300, 400, {{300, 400, "new"}}}, {250, 300, {{250, 300, "mid"}}},
        {200, 300, {{200, 300, "mid"}}}, {150, 300, {{150, 200, "old"}, {200, 300, "mid"}}},
        {300, 300, {{300, 300, "new"}}}, {250, 250, {{250, 250, "mid"}}},
    };
    for (const auto& c : cases) {
        const std::deque<RecordSection> pieces = sectionsInWindow(kRegions, c.start, c.end);
        EXPECT_THAT(pieces, testing::ElementsAreArray(c.pieces)) << c.start << " to " << c.end;
    }
}

TEST(PlayPlan, AGbPlaybackWithinOneRegionPlaysOnceAndCompletes) {
    Source source;
    source.gb = true;
    PlayPlan plan(source, true);
    plan.planPlayback("", 210, 290);
    EXPECT_EQ(plan.url(), "cloud:mid");
    EXPECT_TRUE(plan.sectionsDone());
    EXPECT_FALSE(plan.advance());
}

TEST(StreamRoutes, ARegionHoldsItsStartButNotItsEnd) {
    EXPECT_EQ(regionAround(kRegions, 250), &kRegions[1]);
    EXPECT_EQ(regionAround(kRegions, 9000), &kRegions[0]);
    EXPECT_EQ(regionAround(kRegions, 200), &kRegions[1]);
    EXPECT_EQ(regionAround(kRegions, -1), nullptr);
}

TEST(StreamRoutes, TheDeviceDecidesOnCloudRegionsAndLiveChannels) {
    const struct {
        bool lan, gb, secondView, cloudService, p2p;
        int timeline;
        bool usesRegions;
        std::vector<int> channels;
    } cases[] = {
        {true, false, true, true, true, 1, false, {1, 1, 1}},
        {false, false, true, true, true, 2, true, {0, 1, 0}},
        {false, false, false, true, false, 2, false, {0, 0, 0}},
        {false, false, false, false, true, 1, true, {1, 0, 1}},
        {false, true, false, false, true, 1, false, {0, 0, 0}},
        {false, true, false, true, true, 2, true, {0, 0, 0}},
        {false, false, false, true, false, 3, true, {0, 0, 0}},
        {false, false, false, false, false, 3, false, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(&c - cases);
        ZR_DEVICE_INFO device;
        device.fromAp = c.lan;
        device.isGbDevice = c.gb;
        device.uniqueId = c.secondView ? "#2" : "";
        device.isSupportFullRelay = c.cloudService;
        device.supportNewP2P = c.p2p;
        device.viewTimeLine = c.timeline;
        EXPECT_EQ(UsesCloudRegions(device), c.usesRegions);

        HRChannelChooser chooser(device, false);
        HRChannelChooser relayOnly(device, true);
        for (const int channel : c.channels) {
            EXPECT_EQ(static_cast<int>(chooser.channel()), channel);
            EXPECT_EQ(static_cast<int>(relayOnly.channel()), c.lan ? 1 : 0);
            chooser.step();
            relayOnly.step();
        }
    }
}

} // namespace
