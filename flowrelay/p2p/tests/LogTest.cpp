// The library log: set-up, threshold, sink, cutting and the line format.
#include "flowrelay/p2p/base/Log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

namespace {

// Keeps the length that the sink was handed apart from the text, so that tests can compare the
// two.
struct Captured {
    int level;
    std::string line;
    int length;
};
// Global because the sink is a plain function with no context argument to carry a destination.
std::vector<Captured> g_lines;

void capture(int level, const char* line, int length) {
    g_lines.push_back({level, std::string(line), length});
}

class Log : public testing::Test {
protected:
    // Threshold and sink belong to the whole process, and one test raises the threshold to fatal,
    // so each test sets them again.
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
    // The length handed over includes the closing newline.
    EXPECT_EQ(g_lines[0].length, static_cast<int>(g_lines[0].line.size()));
}

TEST_F(Log, NamesLevelsAndTakesOnlyValidThresholds) {
    // 9 names no level, so the line is labelled info. This runs before the threshold rises, which
    // would otherwise drop it.
    TRBBase::logWrite(9, "odd");
    EXPECT_NE(g_lines.back().line.find("L=info;"), std::string::npos);
    TRBP2P::setLogLevel(TRBBase::logFatal);
    // 0 and 8 are out of range and must leave the threshold at fatal; if either were taken, the
    // two writes below could come out differently.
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
    // Nothing else in the line contains an x, so the count is exactly the number of message bytes
    // kept out of 1000.
    EXPECT_EQ(std::count(line.begin(), line.end(), 'x'), 766);
    // A longer module part cannot occur, so the line cut shows only through the length handed over.
    EXPECT_LE(g_lines.back().length, 1022);
    EXPECT_EQ(g_lines.back().length, static_cast<int>(line.size()));
}

TEST_F(Log, HandsTheSinkNothingAfterReleaseAndWholeLinesOnceSetUpAgain) {
    TRBP2P::releaseLog();
    TRBBase::logWrite(TRBBase::logError, "after");
    EXPECT_TRUE(g_lines.empty()) << g_lines.front().line;
    // The sink is not installed again, so the line arriving below shows that it outlives a
    // release.
    TRBP2P::initLog();
    TRBBase::logWrite(TRBBase::logError, "again");
    ASSERT_EQ(g_lines.size(), 1u);
    // A search that may only start at position 0 is a test of the beginning of the line.
    EXPECT_EQ(g_lines[0].line.rfind("M=HRP2P;V=unknown;L=error;", 0), 0u) << g_lines[0].line;
}

TEST(LogSetUp, WritesNothingBeforeSetUpNorAfterRelease) {
    // In a process of its own: a sink, once installed by another test, stays for good. Its standard output goes to
    // the standard error that the death test reads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Runs in the child: one line before set-up, one while the log is up and one after release, of
    // which only the middle one may appear.
    const auto writeAround = [] {
        dup2(STDERR_FILENO, STDOUT_FILENO);
        TRBBase::logWrite(TRBBase::logError, "before");
        TRBP2P::initLog();
        TRBBase::logWrite(TRBBase::logError, "during");
        TRBP2P::releaseLog();
        TRBBase::logWrite(TRBBase::logError, "after");
        // Unlike _exit, std::exit flushes the standard streams, so output still buffered reaches
        // the death test.
        std::exit(0);
    };
    using testing::HasSubstr;
    using testing::Not;
    EXPECT_EXIT(writeAround(), testing::ExitedWithCode(0),
                testing::AllOf(HasSubstr("L=error;T="), HasSubstr("during\n"), Not(HasSubstr("before")),
                               Not(HasSubstr("after"))));
}

} // namespace
