#include "adapters/host/Folders.h"
#include "base/Files.h"
#include "src/core/ZrSettingsHub/CityConfig.h"
#include "src/core/ZrSettingsHub/HostConfig.h"
#include "src/core/ZrSettingsHub/LocalConfig.h"
#include "src/core/ZrSettingsHub/PlayerConfig.h"
#include "tests/support/Environment.h"

#include <gmock/gmock.h>

namespace fs = std::filesystem;
using namespace testing;

namespace {

void writeConfig(const char* name, std::string_view text) {
    ASSERT_TRUE(zr::writeFile(zr::configFolder() / name, text));
}

} // namespace

TEST(LocalConfig, DamagedFilesGiveTheDefaultFoldersAndWhatPrecedesTheFault) {
    const std::pair<const char*, int> cases[] = {{"", -1},
                                                 {"[3]", -1},
                                                 {R"({"recordPath": "/x", "addDeviceIndex": 3)", -1},
                                                 {R"({"recordPath": null, "addDeviceIndex": 3})", 3},
                                                 {R"({"addDeviceIndex": 3, "devToolPath": 1})", -1},
                                                 {R"({"addDeviceIndex": 4294967296})", -1}};
    for (const auto& [text, index] : cases) {
        writeConfig("app_loaclconfig.json", text);
        const ZrLocalConfig config;
        EXPECT_THAT(config.GetRecordPath(), EndsWith("/Documents/Zerano/Record")) << text;
        EXPECT_THAT(config.GetCapturePath(), EndsWith("/Documents/Zerano/Capture")) << text;
        EXPECT_EQ(config.GetCurAddDeviceIndex(), index) << text;
    }
}

TEST(LocalConfig, ChangesLastOnceSaved) {
    const fs::path file = zr::configFolder() / "app_loaclconfig.json";
    fs::remove(file);
    ZrLocalConfig config;
    EXPECT_THAT(zr::readFile(file).value(), StartsWith("{\n    \"recordPath\""));

    const fs::path folder = test::scratchFolder() / "录像/2026";
    config.SetRecordPath(folder);
    EXPECT_NE(ZrLocalConfig().GetRecordPath(), folder);
    config.SaveJsonFile();
    EXPECT_EQ(ZrLocalConfig().GetRecordPath(), folder);
    EXPECT_TRUE(fs::is_directory(folder));

    EXPECT_EQ(zr::GetLanguage(), "chinese");
    zr::SetLanguage("english");
    EXPECT_EQ(ZrInIConfig().language(), "english");
    EXPECT_THAT(zr::readFile(zr::configFolder() / "appconfig.ini").value(), HasSubstr("[Config]\nLanguage=english"));
}

TEST(PlayerConfig, StopsReadingAtAWronglyTypedKey) {
    EXPECT_THAT(zr::PlayerConfig::load(), FieldsAre(0, 1, 2, 10, 2, 1));
    writeConfig("player_config.json", R"({"AutoHDSD": 0, "PlayerPlayTimeout": -5, "DecodeMode": 1})");
    EXPECT_THAT(zr::PlayerConfig::load(), FieldsAre(1, 1, 2, 10, 2, 1));
}

TEST(HostTable, DropsStagingLabelsOnlyInProduction) {
    writeConfig("host_config.json", R"({"HostApi": "https://a.stg.stg.example/"})");
    EXPECT_EQ(zr::HostTable::load().urls[zr::HOST_TYPE_API], "https://a.stg.stg.example/");
    writeConfig("host_config.json", R"({"StgFlag": false, "HostApi": "https://a.stg.stg.example/"})");
    EXPECT_EQ(zr::HostTable::load().urls[zr::HOST_TYPE_API], "https://a.example/");
    fs::remove(zr::configFolder() / "host_config.json");
    EXPECT_THAT(zr::HostTable::load(), FieldsAre(true, false, Each(IsEmpty())));
}

TEST(PageTable, WritesItsDefaultsAndKeepsTheRowsBeforeAFault) {
    EXPECT_THAT(zr::GetH5Info(zr::H5URL_TYPE_LOGIN), FieldsAre(403, 526, "pc/login"));
    EXPECT_STREQ(zr::GetH5Url(zr::_H5URL_TYPE_E(15)), "");
    ASSERT_TRUE(fs::exists(zr::configFolder() / "url_config.json"));
    EXPECT_THAT(zr::PageTable::load().rows,
                AllOf(SizeIs(15), Contains(Pair("heartbeat", FieldsAre(397, 526, "pc/heartbeat?")))));

    writeConfig("url_config.json", R"({"MapUrlDetail": [{"key": "a", "value": {"Url": "first"}}, {"key": "a"},
                                                       {"key": "b", "value": {"Width": "wide"}}, {"key": "c"}]})");
    EXPECT_THAT(zr::PageTable::load().rows, ElementsAre(Pair("a", FieldsAre(0, 0, "first"))));
}

TEST(CityTable, LoadsWholeFilesOnly) {
    ASSERT_EQ(InitializeCityConfig(false), 0);
    const std::size_t count = GetTotalCityItems().size();
    ASSERT_EQ(InitializeCityConfig(true), 0);
    ASSERT_EQ(GetTotalCityItems().size(), 2 * count);
    for (std::size_t i = 0; i < count; ++i)
        EXPECT_STREQ(GetCityValue(i), GetCityValue(i + count));

    // The table begins with GMT-11 and GMT-10, whose texts hold both "-1" and "0"; two cities share GMT-7.
    for (const char* zone : {"(GMT-1)", "(GMT+0)", "(GMT+8)", "(GMT-7)"})
        EXPECT_THAT(GetCityValue(GetIndexByTimeZone(zone)), testing::HasSubstr(zone));
    EXPECT_EQ(GetIndexByTimeZone("Denver"), GetIndexByTimeZone("(GMT-7)"));
    EXPECT_EQ(GetIndexByTimeZone("(GMT-7)") + 1, GetIndexByTimeZone("Phoenix"));
    EXPECT_EQ(GetIndexByTimeZone("nowhere"), 0);

    writeConfig("timezones-en.xml", "<a><timezone id='cut'>Cut</timezone>");
    EXPECT_EQ(InitializeCityConfig(false), -1);
    std::string longName;
    for (int i = 0; i < 40; ++i)
        longName += "城";
    const std::string longCity = "<timezone id='long'>" + longName + "</timezone>";
    writeConfig("timezones-en.xml",
                "\xEF\xBB\xBF<a><b/><timezone id='x' value='vee'>A &amp; B</timezone>" + longCity + "</a>");
    ASSERT_EQ(InitializeCityConfig(false), 0);
    EXPECT_EQ(GetTotalCityItems().back().name, longName.substr(0, 99)) << "33 whole characters";
    EXPECT_EQ(GetIndexByCityId("x"), 2 * count);
    EXPECT_EQ(GetIndexByCityId("cut"), 0);

    EXPECT_STREQ(GetCurCity(), "");
    localConfigInstance()->SetCurAddDeviceIndex(2 * count);
    EXPECT_STREQ(GetCurCity(), "A & B");
    EXPECT_STREQ(CurAddDeviceCityValue(), "vee");
    EXPECT_STREQ(GetCityValue(2 * count + 2), "");
}

TEST(CityTable, ProposesTheFirstCityWithTheMachinesWholeHoursFromUtc) {
    // Texts that a search for "+1", "0" or "+5" would take for the wrong city.
    writeConfig("timezones-en.xml", R"(<a>
        <timezone value="Pacific/Honolulu (GMT-10) offset -36000">Honolulu</timezone>
        <timezone value="Australia/Sydney (GMT+10) offset 36000">Sydney</timezone>
        <timezone value="America/St_Johns (GMT-3:30) offset -12600">St John's</timezone>
        <timezone value="Asia/Kolkata (GMT+5:30) offset 19800">Kolkata</timezone>
        <timezone value="Europe/Berlin (GMT+1) offset 3600">Berlin</timezone>
        <timezone value="Europe/London (GMT+0) offset 0">London</timezone>
        <timezone value="Asia/Karachi (GMT+5) offset 18000">Karachi</timezone>
        <timezone value="Nowhere (GMT+1) offset 3600x">Nowhere</timezone></a>)");
    ASSERT_EQ(InitializeCityConfig(false), 0);
    const std::pair<int, const char*> cases[] = {
        {3600, "Berlin"},   {0, "London"},         {36000, "Sydney"},     {-36000, "Honolulu"}, {19800, "Kolkata"},
        {18000, "Kolkata"}, {-10800, "St John's"}, {-12600, "St John's"}, {1800, "London"},     {7 * 3600, "Honolulu"}};
    for (const auto& [offsetSeconds, city] : cases)
        EXPECT_EQ(GetTotalCityItems()[GetIndexByUtcOffset(offsetSeconds)].name, city) << offsetSeconds;
}
