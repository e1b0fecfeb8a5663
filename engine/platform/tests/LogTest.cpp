#include "base/Files.h"
#include "engine/platform/PlatLog.h"
#include "tests/support/Environment.h"

#include <gmock/gmock.h>

namespace {

std::string printedAt(unsigned level) {
    PlatLogSetLevel(level);
    testing::internal::CaptureStderr();
    PlatLogPrint("open %s\r\n", "https://host/a?token=SECRET");
    PlatLogPrintVerbose("frame %d", 7);
    return testing::internal::GetCapturedStderr();
}

TEST(EngineLog, PrintsByLevelBehindAPrefixAndWithoutSecrets) {
    const std::string prefix = R"(\[[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9:]{8}\.[0-9]{3} tid:[0-9]+\])";
    const std::string normal = prefix + "open https://host/a\\?token=\\*\\*\\*\n";
    EXPECT_THAT(printedAt(kPlatLogVerbose), testing::MatchesRegex(normal + prefix + "frame 7\n"));
    EXPECT_THAT(printedAt(kPlatLogNormal), testing::MatchesRegex(normal));
    EXPECT_EQ(printedAt(kPlatLogSilent), "");
}

TEST(EngineLog, BuffersItsFileAndDumpsOnlyWhenVerbose) {
    const std::string prefix = test::scratchFolder() / "tile";
    const std::string log = prefix + "_Qmlib3Player.log", dump = prefix + "_VideoIn.dump";
    const std::string large(60'000, 'x');

    PlatLogInit(prefix.c_str(), kPlatLogNormal);
    PlatLogDump(PlatDumpType::VideoIn, "no", 2);
    PlatLogWriteRaw("a", 1);
    EXPECT_EQ(zr::readFile(log), "");
    PlatLogWriteRaw(large.data(), large.size());
    EXPECT_TRUE(zr::readFile(log) == "a" + large);

    PlatLogInit(prefix.c_str(), kPlatLogVerbose);
    PlatLogDump(PlatDumpType::VideoIn, "yes", 3);
    PlatLogWriteRaw("b", 1);
    PlatLogClose();
    EXPECT_EQ(zr::readFile(log), "b");
    EXPECT_EQ(zr::readFile(dump), "yes");
}

} // namespace
