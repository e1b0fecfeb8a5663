// The library log: set-up, threshold, sink, cutting and the line format.
#include "flowrelay/p2p/base/Log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

namespace {

struct Captured {
    int level;
    std::string line;
    int length;
};
std::vector<Captured> g_lines;

void capture(int level, const char* line, int length) {
    g_lines.push_back({level, std::string(line), length});
}

class Log : public testing::Test {
protected:
    void SetUp() override {
        g_lines.clear();
        TRBP2P::initLog();
        TRBP2P::setLogLevel(TRBBase::logDebug);
        TRBP2P::setLogCallback(capture);
    }
};

TEST_F(Log, WritesModuleVersionLevelTimeAndMessage) {
    P2P_LOG(TRBBase::logNotice, "TRBP2P::session::session", "construct session (%d) #####", 7);
    ASSERT_EQ(g_lines.size(), 1u);
    EXPECT_EQ(g_lines[0].level, TRBBase::logNotice);
    EXPECT_TRUE(
        std::regex_match(g_lines[0].line, std::regex("M=HRP2P;V=unknown;L=notice;T=[0-9]+;"
                                                     "FC=TRBP2P::session::session;MSG=construct session \\(7\\) "
                                                     "#####\n")))
        << g_lines[0].line;
    EXPECT_EQ(g_lines[0].length, static_cast<int>(g_lines[0].line.size()));
}

TEST_F(Log, NamesLevelsAndTakesOnlyValidThresholds) {
    TRBBase::logWrite(9, "odd");
    EXPECT_NE(g_lines.back().line.find("L=info;"), std::string::npos);
    TRBP2P::setLogLevel(TRBBase::logFatal);
    TRBP2P::setLogLevel(0);
    TRBP2P::setLogLevel(8);
    g_lines.clear();
    TRBBase::logWrite(TRBBase::logError, "dropped");
    TRBBase::logWrite(TRBBase::logFatal, "kept");
    ASSERT_EQ(g_lines.size(), 1u);
    EXPECT_NE(g_lines[0].line.find("L=fatal;"), std::string::npos);
    EXPECT_NE(g_lines[0].line.find(";kept\n"), std::string::npos);
}

TEST_F(Log, CutsLongMessagesAndLines) {
    const std::string message(1000, 'x');
    TRBBase::logWrite(TRBBase::logInfo, "%s", message.c_str());
    const std::string& line = g_lines.back().line;
    EXPECT_EQ(std::count(line.begin(), line.end(), 'x'), 766);
    // A longer module part cannot occur, so the line cut shows only through the length handed over.
    EXPECT_LE(g_lines.back().length, 1022);
    EXPECT_EQ(g_lines.back().length, static_cast<int>(line.size()));
}

TEST(LogSetUp, WritesNothingBeforeSetUpNorAfterRelease) {
    testing::internal::CaptureStdout();
    TRBBase::logWrite(TRBBase::logError, "before");
    TRBP2P::initLog();
    TRBBase::logWrite(TRBBase::logError, "during");
    TRBP2P::releaseLog();
    TRBBase::logWrite(TRBBase::logError, "after");
    std::fflush(stdout);
    const std::string written = testing::internal::GetCapturedStdout();
    EXPECT_EQ(written.find("before"), std::string::npos);
    EXPECT_NE(written.find("L=error;T="), std::string::npos);
    EXPECT_NE(written.find("during\n"), std::string::npos);
    EXPECT_EQ(written.find("after"), std::string::npos);
}

} // namespace
