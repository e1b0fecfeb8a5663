/*
 * Runs the real watchdog and a client that crashes on request as separate processes, and judges
 * them by exit status, output and the reports they leave. The fixture copies the built programs
 * into a scratch installation, so the dump folder starts empty. Cases with a running watchdog wait
 * until its shared memory can be opened, then crash the client or post a semaphore directly. The
 * others leave it to the client to get a report written, or expect none.
 */
#include "adapters/crash/WatchDogMemory.h"
#include "adapters/host/Folders.h"
#include "base/Files.h"
#include "tests/support/Environment.h"
#include "tests/support/Network.h"
#include "tests/support/Process.h"

#include <csignal>
#include <gmock/gmock.h>

namespace fs = std::filesystem;
using namespace testing;

namespace {

/// Single-instance guards are machine-wide, and the cases run side by side, each with watchdogs of its own.
struct PrivateNamespaces : Environment {
    void SetUp() override { test::enterPrivateNetwork(); }
};
// Registered during static initialisation, so that it takes effect before the first test runs.
const auto* const kPrivateNamespaces = AddGlobalTestEnvironment(new PrivateNamespaces);

/// A private installation, so that the reports land in a folder of the test's own.
class Crash : public Test {
protected:
    Crash() {
        create_directories(bin / "minidump");
        create_directories(crasher.parent_path());
        for (const char* name : {"HrFaultSender", "libZrHost.so"})
            copy(test::builtFile(name), bin);
        copy(test::builtFile("Crasher"), crasher);
    }

    std::vector<fs::path> dumps() const { return {fs::directory_iterator(bin / "minidump"), {}}; }

    // Opening fails until the watchdog has created the memory, so it is tried repeatedly. The
    // assertion only leaves this helper, which is why callers wrap it in ASSERT_NO_FATAL_FAILURE.
    void openWatchDog(WatchDogMemory& memory) {
        ASSERT_TRUE(test::waitUntil([&] { return memory.open(WatchDogMemory::name().c_str()); }));
    }

    // Has to stay the first member: bin and crasher are built from it, and members are initialised
    // in the order of their declaration.
    const fs::path root = test::scratchFile("");
    const fs::path bin = root / "bin";
    const fs::path crasher = root / "x64/Crasher";
};

struct Fault {
    const char* function;
    int signal;
};

class CrashReport : public Crash, public WithParamInterface<Fault> {};

} // namespace

TEST_P(CrashReport, NamesTheFaultingFunction) {
    const Fault fault = GetParam();
    // A process ended by a signal is reported as 128 plus its number, so SIGSEGV, 11 on Linux,
    // gives 139. The crash must still end the client that way after the report is written.
    ASSERT_EQ(test::run({crasher, fault.function}).status, 128 + fault.signal);
    ASSERT_THAT(dumps(), SizeIs(1));
    EXPECT_THAT(dumps()[0].filename().string(), MatchesRegex("dump_Crasher-[0-9]{8}_[0-9]{10}\\.dmp"));
    EXPECT_THAT(zr::readFile(dumps()[0]).value(),
                AllOf(HasSubstr("Signal: " + std::to_string(fault.signal)), HasSubstr("(crashed)"),
                      ContainsRegex(std::string(fault.function) + "\\(\\)[^\n]*Crasher.cpp:[0-9]+"),
                      ContainsRegex("Crasher build id [0-9a-f]{16}")));
}

// The endless recursion faults because its stack is used up, so reporting it cannot rely on room
// left there.
INSTANTIATE_TEST_SUITE_P(Faults, CrashReport,
                         Values(Fault{"writeThroughNull", SIGSEGV}, Fault{"throwUncaught", SIGABRT},
                                Fault{"recurseForEver", SIGSEGV}),
                         [](const auto& info) { return info.param.function; });

TEST_F(Crash, ARunningWatchDogServesItAndKeepsTenReports) {
    // The ages run from 1 to 12 hours, set by hand because the files are all written at once. With
    // the new report there are 13; keeping ten leaves the new one and 1 to 9, so 9.dmp stays and
    // 10.dmp goes.
    for (int age = 1; age <= 12; ++age) {
        const fs::path old = bin / "minidump" / (std::to_string(age) + ".dmp");
        zr::writeFile(old, "");
        last_write_time(old, fs::file_time_type::clock::now() - std::chrono::hours(age));
    }
    test::Process watchDog({bin / "HrFaultSender"});
    WatchDogMemory memory;
    ASSERT_NO_FATAL_FAILURE(openWatchDog(memory));
    EXPECT_EQ(test::run({bin / "HrFaultSender"}).status, 0) << "a second one leaves at once";

    test::run({crasher, "writeThroughNull"});
    // The watchdog is expected to exit by itself after serving one crash.
    EXPECT_EQ(watchDog.wait(), 0);
    EXPECT_THAT(dumps(), AllOf(SizeIs(10), Contains(bin / "minidump/9.dmp"), Not(Contains(bin / "minidump/10.dmp"))));
}

TEST_F(Crash, AMissingWatchDogDoesNotHangTheProcess) {
    remove(bin / "HrFaultSender");
    // That wait returns at all is the point: the client must not wait for an answer that nobody
    // will give.
    EXPECT_EQ(test::Process({crasher, "writeThroughNull"}).wait(), 128 + SIGSEGV);
    EXPECT_THAT(dumps(), IsEmpty());
}

TEST_F(Crash, TheWatchDogQuitsOnRequestAndReleasesAClientItCannotOpen) {
    for (const bool quit : {true, false}) {
        test::Process watchDog({bin / "HrFaultSender"});
        WatchDogMemory memory;
        ASSERT_NO_FATAL_FAILURE(openWatchDog(memory));
        // Posts a crash without any client having described itself, so the watchdog finds no
        // process to open.
        sem_post(quit ? &memory->ZrWatchCrashQuit : &memory->ZrWatchCrashReport);
        EXPECT_EQ(watchDog.wait(), 0);
        // The finish semaphore must be posted even after the failed opening, since a crashed
        // client would wait on it. Asking to quit posts nothing. sem_trywait gives 0 only if there
        // was a post, and does not block.
        EXPECT_EQ(sem_trywait(&memory->ZrCrashDumpFinish) == 0, !quit);
        EXPECT_EQ(watchDog.errors().starts_with("Open process fail,Error:"), !quit);
    }
}

TEST_F(Crash, WithoutAWatchDogOnlyWatchedModulesAreReported) {
    // The crashing program lies under root/x64, so a module root of "/elsewhere" does not cover it
    // while root does. The report then names the module after the program.
    test::run({crasher, "writeThroughNull", "/elsewhere", bin});
    EXPECT_THAT(dumps(), IsEmpty());
    test::run({crasher, "writeThroughNull", root, bin});
    ASSERT_THAT(dumps(), SizeIs(1));
    EXPECT_THAT(dumps()[0].filename().string(), StartsWith("dump_Crasher_Crasher-"));
    EXPECT_THAT(zr::readFile(dumps()[0]).value(), HasSubstr("writeThroughNull()"));
    // An empty module root drops the module from the file name. With a limit of two reports, these
    // two crashes also push out the earlier one, so that only the new form of name remains.
    for (int i = 0; i < 2; ++i)
        test::run({crasher, "writeThroughNull", "", bin});
    EXPECT_THAT(dumps(), AllOf(SizeIs(2), Each(ResultOf([](auto& dump) { return dump.filename().string(); },
                                                        StartsWith("dump_Crasher-")))));
}

TEST_F(Crash, ASecondInstanceLeavesAndAKilledOneDoesNotBlockTheNext) {
    for (int start = 0; start < 2; ++start) {
        test::Process first({crasher, "key"});
        test::Process otherKey({crasher, "other"});
        // Both must be running before the duplicate starts, or it could take the key itself.
        // Different keys do not exclude each other.
        ASSERT_TRUE(test::waitUntil([&] { return first.output() == "running\n" && otherKey.output() == "running\n"; }));
        // A second instance with the same key exits with 0 and prints nothing. The next round
        // takes the same keys again after these processes have gone.
        EXPECT_THAT(test::run({crasher, "key"}), FieldsAre(0, "", ""));
    }
}

TEST_F(Crash, WhereTheProgramsFolderTakesNoReportsTheyGoToTheUsersData) {
    remove(bin / "minidump");
    // A plain file of that name keeps the folder from being created again.
    zr::writeFile(bin / "minidump", "a file where the folder should be");
    const fs::path userDumps = zr::GetAppDataFolder() / "minidump";
    // Reports of earlier runs would otherwise be counted below.
    remove_all(userDumps);
    test::Process watchDog({bin / "HrFaultSender"});
    WatchDogMemory memory;
    ASSERT_NO_FATAL_FAILURE(openWatchDog(memory));
    test::run({crasher, "writeThroughNull"});
    EXPECT_EQ(watchDog.wait(), 0);
    const std::vector<fs::path> reports(fs::directory_iterator(userDumps), {});
    ASSERT_THAT(reports, SizeIs(1));
    EXPECT_THAT(zr::readFile(reports[0]).value(), HasSubstr("writeThroughNull()"));
}
