/*
 * Tests reading, editing and saving of ini files, through CQM2Ini and through the IniFile
 * functions. Each case writes its own scratch file, mostly from kOriginal, whose comment, stray
 * line, odd blanks and missing final line end show what an edit leaves alone.
 */
#include "base/Files.h"
#include "engine/common/ini/CQM2Ini.h"
#include "tests/support/Environment.h"

#include <gtest/gtest.h>

namespace {

const std::string kOriginal =
    "; a comment\n[ Common ]\n  Width = 1920  \nEmpty=\n*Hidden=1\nstray\n\n[Old]\nA=1\n[default]\nName=12345678";

std::filesystem::path iniFile(const std::string& content) {
    const auto path = test::scratchFile(".ini");
    zr::writeFile(path, content);
    return path;
}

TEST(Ini, ReadsWithoutRegardToCaseOrBlanks) {
    CQM2Ini ini(iniFile(kOriginal));
    EXPECT_EQ(ini.GetInt("common", " WIDTH ", -1), 1920);
    EXPECT_EQ(ini.GetInt("Common", "Empty", -1), 0);
    // A line that starts with an asterisk is not found as a key, and A exists in another section,
    // so both give the fallback.
    EXPECT_EQ(ini.GetInt("Common", "*Hidden", -1), -1);
    EXPECT_EQ(ini.GetInt("Common", "A", -1), -1);
    char text[9] = "x";
    // Without a section name the lookup goes to [default]. Eight characters need nine bytes with
    // the terminator; a smaller buffer gets an empty string, not a cut one.
    EXPECT_EQ(ini.GetString(nullptr, "Name", text, 8), 0u);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(ini.GetString(nullptr, "Name", text, 9), 8u);
    EXPECT_STREQ(text, "12345678");
}

TEST(Ini, ChangesOnlyTheLinesConcerned) {
    const auto path = iniFile(kOriginal);
    {
        CQM2Ini ini(path);
        EXPECT_TRUE(ini.SetInt("common", "width", 640, false));
        EXPECT_TRUE(ini.SetString("Common", "New", "v", false));
        EXPECT_TRUE(ini.SetInt("Added", "K", -3, false));
        EXPECT_FALSE(ini.SetString("Added", "K", "1\n[Injected]", false));
        // The last argument false leaves the edits in memory; the file changes when ini is
        // destroyed at the closing brace.
        EXPECT_EQ(zr::readFile(path), kOriginal);
    }
    IniDocument* document = IniFileLoad(path.c_str());
    const IniValueRequest old{"Old"};
    // A request that names just the section removes all of it.
    EXPECT_TRUE(IniFileDeleteValue(document, &old));
    std::string sections;
    char name[16];
    size_t size = sizeof name;
    for (bool more = IniFileGetFirstSection(document, name, &size); more;
         more = IniFileGetNextSection(document, name, &size)) {
        sections += name;
        size = sizeof name;
    }
    IniFileFree(document);
    EXPECT_EQ(sections, "CommondefaultAdded");
    // Edited and added lines end in a carriage return and line feed, while untouched ones keep
    // their plain line feed.
    EXPECT_EQ(zr::readFile(path), "; a comment\n[ Common ]\nWidth=640\r\nEmpty=\n*Hidden=1\nstray\n\nNew=v\r\n"
                                  "[default]\nName=12345678\r\n[Added]\r\nK=-3\r\n");
}

TEST(Ini, RefusesBrokenFilesAndSurvivesAFailedSave) {
    EXPECT_FALSE(CQM2Ini(iniFile("A=1\n[S]\n")).Load());
    EXPECT_FALSE(CQM2Ini(iniFile("[S]\nA=" + std::string(2046, 'x') + "\n")).Load());

    const auto path = iniFile(kOriginal);
    // A folder in the place of the temporary file makes the save fail, and the original must
    // survive that.
    std::filesystem::create_directory(path.string() + "_tmp");
    EXPECT_FALSE(CQM2Ini(path).SetInt("Common", "Width", 1, true));
    EXPECT_EQ(zr::readFile(path), kOriginal);
}

} // namespace
