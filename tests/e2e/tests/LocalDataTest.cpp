#include "adapters/host/Folders.h"
#include "base/Files.h"
#include "tests/e2e/client/Zdesk.h"
#include "tests/support/Process.h"

#include <fstream>
#include <gmock/gmock.h>
#include <sys/stat.h>

namespace {

using namespace test;
using testing::HasSubstr;
using testing::StartsWith;
namespace fs = std::filesystem;

/// Another program that holds the database, as `sqlite3 FILE` does after "BEGIN EXCLUSIVE;", until it lets go.
class Holder {
public:
    explicit Holder(const fs::path& file) : m_file(file), m_commands(scratchFolder() / "holder-commands") {
        fs::remove(m_commands);
        EXPECT_EQ(mkfifo(m_commands.c_str(), 0600), 0);
        m_sqlite.emplace(Command{"sh", "-c", "exec sqlite3 -bail \"$0\" <\"$1\"", m_file, m_commands});
        m_input.open(m_commands);
        // It waits out whoever reads the file meanwhile, and says when the lock is its own; failing, it ends.
        m_input << ".timeout " << std::chrono::milliseconds(kPatience).count() << "\nBEGIN EXCLUSIVE;\nSELECT 'held';"
                << std::endl;
        EXPECT_TRUE(waitUntil([&] { return m_sqlite->output() == "held\n" || !m_sqlite->running(); }));
        EXPECT_EQ(m_sqlite->output(), "held\n") << m_sqlite->errors();
    }
    void letGo() {
        m_input << "COMMIT;" << std::endl;
        m_input.close();
        EXPECT_EQ(m_sqlite->wait(), 0) << m_sqlite->errors();
    }

private:
    const fs::path m_file;
    const fs::path m_commands;
    std::optional<Process> m_sqlite;
    std::ofstream m_input;
};

/// A file that the client cannot write, though it runs as root, until it is let go. Root makes it immutable. Where
/// chattr is refused, as in the user namespace in which a test run by another user is root, the file is read-only
/// instead, and the client starts without the rights that pass over a file's mode.
class Unwritable {
public:
    explicit Unwritable(const fs::path& file) : m_file(file), m_immutable(run({"chattr", "+i", file}).status == 0) {
        if (!m_immutable)
            fs::permissions(m_file, fs::perms::owner_read);
    }
    ~Unwritable() { letGo(); }

    /// Goes before the client's command line.
    Command launcher() const {
        if (m_immutable)
            return {};
        return {"setpriv", "--bounding-set=-dac_override,-dac_read_search", "--"};
    }

    void letGo() {
        if (!std::exchange(m_held, false))
            return;
        if (m_immutable) {
            EXPECT_EQ(run({"chattr", "-i", m_file}).status, 0) << "chattr cannot let go of " << m_file;
            return;
        }
        // A file that the client moved away fails the test here, as chattr's status does, without a throw: the
        // destructor lets go too, also while a failed wait unwinds the test.
        std::error_code error;
        fs::permissions(m_file, fs::perms::owner_read | fs::perms::owner_write, error);
        EXPECT_FALSE(error) << "cannot let go of " << m_file << ": " << error.message();
    }

private:
    const fs::path m_file;
    const bool m_immutable;
    bool m_held = true;
};

TEST(LocalData, TheWindowSaysOnceWhatWasSetAsideOrWillNotBeKept) {
    const StandIn service{{"--cameras", "1"}};
    const fs::path folder = zr::GetDbFolder();
    struct Loss {
        const char* language;
        std::function<void()> make;
        std::string said;
    };
    const Loss losses[] = {
        {"english", [&] { ASSERT_TRUE(zr::writeFile(folder / "Zdesk.db", std::string(4096, 'x'))); },
         "The data saved on this computer could not be read. It has been set aside as " + folder.string() +
             "/Zdesk.db.broken-"},
        // A file where the data folder should be, which stops root as well.
        {"chinese", [&] { fs::remove_all(folder), zr::writeFile(folder, "not a folder"); },
         "无法在 " + (folder / "Zdesk.db").string() + " 保存数据，本次的历史记录、告警消息和密码将不会保留。"},
    };
    for (const auto& [language, make, said] : losses) {
        SCOPED_TRACE(language);
        make();
        Zdesk client({.language = language});
        EXPECT_THAT(client.answerMessageBox(), StartsWith(said));
        // Signing in stores the login, which fails again, unsaid.
        client.signIn();
        EXPECT_FALSE(client.shows("ZrMessageBox"));
        EXPECT_EQ(client.quit(), 0);
        fs::remove_all(folder);
    }
}

TEST(LocalData, AStartBesideAnotherProgramsLockKeepsTheHistory) {
    const StandIn service{{"--cameras", "3"}};
    const auto name = [&](int camera) { return service.device(demo::cameraId(camera))["name"].asString(); };
    const fs::path file = zr::GetDbFolder() / "Zdesk.db";
    const auto history = [&] { return outputOf({"sqlite3", file, "SELECT device_name FROM HistoryInfo"}); };
    {
        Zdesk client;
        client.signIn();
        for (const int camera : {1, 2})
            client.openCamera(name(camera));
        EXPECT_EQ(client.quit(), 0);
    }
    ASSERT_EQ(history(), name(2) + "\n" + name(1) + "\n");

    Holder holder(file);
    Zdesk client;
    EXPECT_THAT(client.answerMessageBox(), StartsWith("Another program is using " + file.string()));
    client.signIn();
    client.openCamera(name(3));
    holder.letGo();
    EXPECT_EQ(client.quit(), 0);
    EXPECT_EQ(history(), name(3) + "\n" + name(2) + "\n" + name(1) + "\n");
}

TEST(LocalData, WhatARunStoresAfterALateSetAsideIsKept) {
    const StandIn service{{"--cameras", "1"}};
    const fs::path file = zr::GetDbFolder() / "Zdesk.db";
    fs::path log = file, shared = file;
    log += "-wal";
    shared += "-shm";
    // A broken file whose check waits until SQLite can use its shared memory, after the start.
    for (const fs::path& spoiled : {file, log, shared})
        ASSERT_TRUE(zr::writeFile(spoiled, std::string(4096, 'x')));
    Unwritable held(shared);
    const auto stored = [&](const std::string& query) { return run({"sqlite3", file, query}).output; };
    Zdesk client({.launcher = held.launcher()});
    EXPECT_THAT(client.answerMessageBox(), StartsWith("Data cannot be saved in " + shared.string()));
    client.signIn();
    held.letGo();
    const std::string camera = service.device(demo::cameraId(1))["name"].asString();
    client.openCamera(camera);
    // Storing the alarm is the first operation since, and finds the file broken.
    service.control("alarm", json({{"id", demo::cameraId(1)}}));
    EXPECT_THAT(client.answerMessageBox(), HasSubstr("set aside as " + file.string() + ".broken-"));
    EXPECT_TRUE(waitUntil([&] { return stored("SELECT count(*) FROM AlarmMessage") == "1\n"; }));
    EXPECT_EQ(client.quit(), 0);
    EXPECT_EQ(stored("SELECT device_name FROM HistoryInfo"), camera + "\n");
}

} // namespace
