#include "CloudTest.h"
#include "base/Json.h"
#include "src/proto/api/CdsApi.pb.h"

#include <set>

using namespace iot::api;
using namespace test;
using namespace testing;

namespace {

class RegionWalk : public CloudTest {
protected:
    SectionEventListReq window(int64_t start, int64_t end) const {
        SectionEventListReq request;
        request.set_device_id(camera);
        request.set_token(tokenOf(camera));
        request.set_start_time(start);
        request.set_end_time(end);
        return request;
    }

    /// What the stand-in holds, newest first.
    std::vector<int64_t> recordedStarts(const char* kind) const {
        auto starts = each(timeline[kind], [](const Json::Value& span) { return span[0].asInt64(); });
        std::ranges::reverse(starts);
        return starts;
    }

    /// Makes the next region list name these spans, each at a host "/r1", "/r2", ... that answers with `page`.
    void scriptRegions(const std::vector<std::pair<int, int>>& spans, const std::string& page) const {
        Json::Value reply;
        for (const auto& [start, end] : spans) {
            const std::string host = standIn.url() + "/r" + std::to_string(reply["data"].size() + 1);
            reply["data"].append(json({{"start_time", start}, {"end_time", end}, {"cds_url", host}}));
        }
        standIn.clearFaults();
        standIn.control("clear-requests");
        answerNext(zr::toCompactJson(reply));
        standIn.fault("/r*", json({{"body", page}}));
    }

    std::vector<std::string> askedPieces() const {
        return each(standIn.requests("/r*"), [](const Json::Value& sent) {
            return sent["path"].asString().substr(1, 2) + " " + sent["form"]["start_time"].asString() + "-" +
                   sent["form"]["end_time"].asString();
        });
    }

    const Json::Value timeline = standIn.control("timeline", json({{"id", camera}}));
    const SectionEventListReq everything = window(1, std::numeric_limits<int64_t>::max());
};

} // namespace

TEST_F(RegionWalk, GathersEveryPageOfThreeRegionsNewestFirst) {
    standIn.control("limits", json({{"maxPageItems", 10}}));
    SectionListData sections;
    ASSERT_EQ(rest.SectionList(everything, sections), 0);
    EXPECT_EQ(each(sections.section_list(), &SectionListItem::start_time), recordedStarts("sections"));

    std::set<std::string> paths;
    std::set<std::string> timestamps;
    const Json::Value pages = standIn.requests("/region*");
    for (const Json::Value& page : pages) {
        paths.insert(page["path"].asString());
        timestamps.insert(page["form"]["timestamp"].asString());
        EXPECT_THAT(page["body"].asString(),
                    AllOf(StartsWith("channel_id=2&"), HasSubstr("&gb_flag=&page_size=3000&")));
    }
    EXPECT_EQ(paths.size(), 3U);
    EXPECT_GT(pages.size(), 3U);
    EXPECT_EQ(timestamps.size(), 1U);

    EventListData events;
    ASSERT_EQ(rest.EventList(everything, events), 0);
    EXPECT_EQ(each(events.event_list(), &EventListItem::start_time), recordedStarts("events"));
}

TEST_F(RegionWalk, AFailedRegionIsReportedAndTheOthersAreKept) {
    standIn.fault("/region-3/*", json({{"body", R"({"code":500})"}}));
    SectionListData sections;
    EXPECT_EQ(rest.SectionList(everything, sections), 500);
    std::vector<int64_t> older = recordedStarts("sections");
    std::erase_if(older, [&](int64_t start) { return start >= timeline["regions"][0][0].asInt64(); });
    EXPECT_EQ(each(sections.section_list(), &SectionListItem::start_time), older);

    answerNext(R"({"code":"403"})");
    EXPECT_EQ(rest.SectionList(everything, sections), 403) << "the region list itself";
}

TEST_F(RegionWalk, CutsTheWindowToEachRegionAndStopsPagingInTime) {
    const auto page = [](int start) {
        return R"({"data":{"has_more":true,"section_list":[{"start_time":)" + std::to_string(start) + "}]}}";
    };
    const struct {
        const char* name;
        std::vector<std::pair<int, int>> regions;
        std::string page;
        std::vector<std::string> asked;
        int items;
    } cases[] = {
        {"a region before the window ends the walk",
         {{400, 0}, {300, 400}, {100, 200}, {50, 120}, {0, 0}},
         "{}",
         {"r2 300-350", "r3 150-200"},
         0},
        {"bounds are inclusive", {{350, 0}, {100, 150}}, "{}", {"r1 350-350", "r2 150-150"}, 0},
        {"an open region after a closed one", {{100, 200}, {200, 0}}, "{}", {"r1 150-200", "r2 200-350"}, 0},
        {"more, but no items", {{0, 0}}, R"({"data":{"has_more":true}})", {"r1 150-350"}, 0},
        {"a page after the window", {{0, 0}}, page(351), {"r1 150-350"}, 0},
        {"a page that reaches the start", {{0, 0}}, page(150), {"r1 150-350"}, 1},
        {"endless pages end at the page size", {{0, 0}}, page(200), {"r1 150-350", "r1 150-199", "r1 150-199"}, 3},
    };
    for (const auto& example : cases) {
        SCOPED_TRACE(example.name);
        scriptRegions(example.regions, example.page);
        SectionEventListReq request = window(150, 350);
        request.set_page_size(3);
        SectionListData sections;
        EXPECT_EQ(rest.SectionList(request, sections), 0);
        EXPECT_EQ(askedPieces(), example.asked);
        EXPECT_EQ(sections.section_list_size(), example.items);
    }
}
