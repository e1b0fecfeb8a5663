/*
 * Runs `ZrLedger` against a real SQLite file and compares its answers, its notices and its log
 * lines with what the file holds afterwards. The fixture `Ledger` starts a test with a new
 * database that has the four tables. Tests then break, lock, remove or cover up that file and its
 * companions, mostly through further `ZrLedger` objects, since a ledger checks the file only in
 * its first operation. `Holder` plays the other program, `withoutFileRights` makes file modes
 * count for root too, and `LedgerLines` collects what is traced. The tests share one folder and
 * one process-wide message handler and use fixed connection names, so they have to run one after
 * another in a process.
 */
#include "adapters/host/Folders.h"
#include "base/Files.h"
#include "src/core/ZrLedger/ZrLedger.h"
#include "tests/support/Process.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <functional>
#include <future>
#include <gmock/gmock.h>
#include <linux/capability.h>
#include <random>
#include <ranges>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace testing;

namespace {

// GoogleTest makes a new object of this for each test, so `ledger` starts unchecked and with no
// tables asked for. The folder and its other files, such as the key and files set aside, outlive a
// test.
class Ledger : public Test {
protected:
    // `ledger` exists before the file is removed, which works because it first looks at the file
    // in its first operation. A create returns false for a table that exists, so four times true
    // also shows that the file was new.
    void SetUp() override {
        fs::remove(file);
        ASSERT_TRUE(ledger.CreateUserTable() && ledger.CreateAlarmMsgTable() && ledger.CreateHistoryTable() &&
                    ledger.CreateLanVerifyTable());
    }

    // Reads the file through a separate process, so a check does not depend on the ledger's own
    // reading. The program ends each row with a newline, which is why the expected texts end in
    // one.
    std::string sqlite(const std::string& statement) const { return test::outputOf({"sqlite3", file, statement}); }

    // Local time, in a format whose order as text is its order in time: "2026-01-01 12:00:00"
    // sorts before "2026-01-02 00:00:00".
    static std::string daysAgo(int days) {
        return QDateTime::currentDateTime().addDays(-days).toString("yyyy-MM-dd HH:mm:ss").toStdString();
    }

    // Hands back the record as `InsertAlarmInfo` left it, with the id of its new row, so that a
    // test can go on to update that row.
    StruAlarmMsgInfo addAlarm(const std::string& device, const std::string& start, int type = 1) {
        StruAlarmMsgInfo alarm{.alarm_type = type, .user_id = "u", .device_id = device, .start_datetime = start};
        EXPECT_TRUE(ledger.InsertAlarmInfo(alarm));
        return alarm;
    }

    /// Removes the database with its companions and whatever an earlier test left under their names.
    void removeDatabase() const {
        for (const auto& entry : fs::directory_iterator(file.parent_path())) {
            // The prefix covers the database, companions such as "-wal" and "-shm", and the
            // ".broken-" files. "Zdesk.key" does not match, so the key stays and rows written
            // later use the same one. Removing recursively is needed because tests also leave
            // folders under these names.
            if (entry.path().filename().string().starts_with("Zdesk.db"))
                fs::remove_all(entry.path());
        }
    }

    /// The files set aside so far.
    std::vector<fs::path> asides() const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(file.parent_path())) {
            // Folders count too, so the names that `blockSettingAside` takes appear here as well:
            // a test that uses it must take its "before" list afterwards.
            if (entry.path().filename().string().starts_with("Zdesk.db.broken-"))
                found.push_back(entry.path());
        }
        return found;
    }

    ZrLedger ledger;
    const fs::path file = zr::GetDbFolder() / "Zdesk.db";
};

} // namespace

constexpr uid_t kSomeoneElse = 65534; // nobody

/// Runs `work` on a thread that file modes bind as they bind anyone but root, so that the test means the same when
/// it runs as root. Capabilities belong to each thread, and SQLite opens its files on the thread of the operation.
void withoutFileRights(const std::function<void()>& work) {
    // The temporary thread joins at the end of this statement, so `work` has ended when the
    // function returns and may refer to the caller's locals. A failed ASSERT in the lambda leaves
    // only the lambda: `work` is then not run, and the caller goes on.
    std::jthread([&] {
        // Version 3 of the interface spreads the capabilities over two 32-bit words, hence the
        // array below. The 0 is the thread id and means the calling thread.
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct rights[_LINUX_CAPABILITY_U32S_3]{};
        ASSERT_EQ(syscall(SYS_capget, &header, rights), 0);
        // Word and bit come from the number: CAP_DAC_OVERRIDE is 1, so it is bit 1 of word 0. The
        // first two let root pass over file modes; CAP_FOWNER lets it change the mode of a file
        // that it does not own. Clearing the effective set is enough, as that is the one the
        // kernel consults.
        for (const int right : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
            rights[right / 32].effective &= ~(1U << right % 32);
        ASSERT_EQ(syscall(SYS_capset, &header, rights), 0);
        work();
    });
}

/// Another connection that holds the file, as another program would, while it lives.
class Holder {
public:
    /// `begin` starts the transaction: EXCLUSIVE keeps readers out, IMMEDIATE only writers.
    explicit Holder(const fs::path& file, const char* begin = "BEGIN EXCLUSIVE")
        : m_database(QSqlDatabase::addDatabase("QSQLITE", "holder")) {
        m_database.setDatabaseName(QString::fromStdString(file));
        // EXPECT and not ASSERT, because a constructor cannot return early with a value as ASSERT
        // needs. The query object goes at once, but the transaction belongs to the connection and
        // stays open.
        EXPECT_TRUE(m_database.open() && QSqlQuery(m_database).exec(begin));
    }
    // The order matters: the rollback gives up the lock and undoes what `run` changed, and the
    // handle must be dropped before `removeDatabase`, which otherwise warns that the connection is
    // still in use. Only then can the next `Holder` take the name "holder".
    ~Holder() {
        m_database.rollback();
        m_database = {};
        QSqlDatabase::removeDatabase("holder");
    }
    // Runs inside the transaction that the constructor began, so its changes are never committed.
    bool run(const QString& statement) { return QSqlQuery(m_database).exec(statement); }

private:
    QSqlDatabase m_database;
};

/// The ledger's lines of one level while it lives.
class LedgerLines {
public:
    // Starting one empties the shared list, so the lines of an earlier one must be read or copied
    // before. While it lives, messages of other levels and categories are dropped and not passed
    // on to the previous handler.
    explicit LedgerLines(QtMsgType level = QtDebugMsg) {
        s_lines.clear();
        s_level = level;
        m_previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& text) {
            if (type == s_level && context.category == std::string_view("zdesk.ledger"))
                s_lines.push_back(text.toStdString());
        });
    }
    ~LedgerLines() { qInstallMessageHandler(m_previous); }
    const std::vector<std::string>& lines() const { return s_lines; }

private:
    // Static because Qt takes a plain function pointer as handler, so the lambda can capture
    // nothing. The list has no lock: only one thread at a time may log while a `LedgerLines`
    // lives.
    static inline std::vector<std::string> s_lines;
    static inline QtMsgType s_level;
    QtMessageHandler m_previous;
};

TEST_F(Ledger, TellsEachOutcomeOnItsDebugOutput) {
    const LedgerLines debug;
    // Making a ledger is enough for the line that names the driver; no operation is needed. The
    // fixture's own ledger was made before the handler was in place, so its line is not among
    // these.
    const ZrLedger another;
    EXPECT_THAT(debug.lines(), ElementsAre(HasSubstr("\"QSQLITE\"")));
    _StruUserInfo user{.user_name = "ann"};
    EXPECT_TRUE(ledger.InsertUserInfo(user));
    // The tables go but the file stays, so the ledger does not take it for a new one and does not
    // make them again: both inserts below must fail.
    sqlite("drop table UserInfo; drop table AlarmMessage");
    EXPECT_FALSE(ledger.InsertUserInfo(user));
    StruAlarmMsgInfo alarm;
    EXPECT_FALSE(ledger.InsertAlarmInfo(alarm));
    EXPECT_FALSE(ledger.CreateHistoryTable());
    // One line for each step in order: the new ledger, the user stored, the user refused, the
    // alarm refused, and the create of a table that exists. An extra line would fail the match
    // too.
    EXPECT_THAT(debug.lines(),
                ElementsAre(_, "insert table success!", StartsWith("query error : QSqlError"),
                            StartsWith("insert error : QSqlError"), StartsWith("query error : QSqlError")));
}

TEST_F(Ledger, KeepsItsTablesAndRowsOnALaterStart) {
    addAlarm("zzcaM_1", daysAgo(0));
    // `SetUp` has already made this table, so this call stands for the create of a later start: it
    // answers false and must leave the row alone.
    EXPECT_FALSE(ledger.CreateAlarmMsgTable());
    // The filter leaves out the tables that SQLite keeps for itself, whose names begin with
    // "sqlite".
    EXPECT_EQ(sqlite("select name from sqlite_master where name not like 'sqlite%'; select count(*) from AlarmMessage"),
              "UserInfo\nAlarmMessage\nHistoryInfo\nLanVerify\n1\n");
}

TEST_F(Ledger, QuotesAndChineseRoundTripAndLongTextIsCutBetweenCharacters) {
    // Pasted into a statement, the quote would end the text and the rest would run as SQL. It
    // comes back whole only if it is passed as a value.
    const std::string name = "门'); DROP TABLE HistoryInfo; --";
    std::string tooLong;
    // The character takes three bytes in UTF-8, so this makes 120 bytes. The 105 bytes expected
    // back are 35 whole characters; a cut at 106 or 107 would split the next one.
    for (int i = 0; i < 40; ++i)
        tooLong += "店";
    // The row of "other" shows that reading and deleting keep to the user asked for: it is missing
    // from `rows` and is all that the delete leaves.
    ASSERT_TRUE(ledger.InsertHistorys({{.user_id = "用户", .device_name = name}, {.user_id = "other"}}));
    ASSERT_TRUE(ledger.InsertHistorys({{.user_id = "用户", .device_name = tooLong}}));
    EXPECT_FALSE(ledger.InsertHistorys({}));

    std::vector<StruHistoryInfo> rows;
    ASSERT_TRUE(ledger.QueryAllHistory("用户", rows));
    EXPECT_THAT(rows, ElementsAre(Field(&StruHistoryInfo::device_name, name),
                                  Field(&StruHistoryInfo::device_name, tooLong.substr(0, 105))));
    EXPECT_EQ(sqlite("select device_name from HistoryInfo where id = 1"), name + "\n");

    ASSERT_TRUE(ledger.DeleteHistoryDataByUserId("用户"));
    EXPECT_FALSE(ledger.QueryAllHistory("用户", rows));
    EXPECT_EQ(sqlite("select user_id from HistoryInfo"), "other\n");
}

TEST_F(Ledger, AFailedReplacementKeepsTheOldRows) {
    ASSERT_TRUE(ledger.ReplaceHistorys("u", {{.user_id = "u", .url = "old"}}));
    // In SQLite, raise(fail) stops the insert but leaves earlier changes of the transaction in
    // place. The removal of the old row is therefore undone only if the ledger itself rolls back.
    sqlite("create trigger refuse before insert on HistoryInfo begin select raise(fail, 'full'); end");
    EXPECT_FALSE(ledger.ReplaceHistorys("u", {{.user_id = "u", .url = "new"}}));
    EXPECT_EQ(sqlite("select url from HistoryInfo"), "old\n");
}

TEST_F(Ledger, FindsAlarmsByTypeStrictlyInsideTheWindow) {
    addAlarm("at-start", "2026-01-01 00:00:00");
    addAlarm("motion", "2026-01-01 12:00:00");
    // Stored under another name on purpose: the update below finds the row by the id that the
    // insert put into `sound`, and the query must then show the new name.
    StruAlarmMsgInfo sound = addAlarm("unnamed", "2026-01-01 13:00:00", 3);
    addAlarm("at-end", "2026-01-02 00:00:00");
    sound.device_id = "sound";
    ASSERT_TRUE(ledger.UpdateAlarmInfo(sound));

    std::vector<StruAlarmMsgInfo> rows;
    // Type 0 matches alarms of any type, so the first round adds "motion" (type 1) and "sound"
    // (type 3). The second asks for type 3 and appends "sound" again, which makes three rows.
    // Alarms exactly at either bound are left out.
    for (const int type : {0, 3})
        EXPECT_TRUE(ledger.QueryAlarmInfo({type, "u", "2026-01-01 00:00:00", "2026-01-02 00:00:00"}, rows));
    EXPECT_FALSE(ledger.QueryAlarmInfo({0, "other", "2026-01-01 00:00:00", "2026-01-02 00:00:00"}, rows));
    const auto device = [](const char* id) { return Field(&StruAlarmMsgInfo::device_id, id); };
    EXPECT_THAT(rows, ElementsAre(device("motion"), device("sound"), device("sound")));
}

TEST_F(Ledger, PurgesOldRowsAndForeignDevices) {
    // Each device differs in what should remove it: "zzcaM_old" is past the 7 days, "zzcaM_new" at
    // 6 days is not, "foreign" has the wrong start, and "zzcaM" is that start with nothing after
    // it.
    for (const auto& [device, age] : {std::pair{"zzcaM_old", 8}, {"zzcaM_new", 6}, {"foreign", 0}, {"zzcaM", 0}}) {
        addAlarm(device, daysAgo(age));
        ledger.InsertHistorys({{.device_id = device, .date_time = daysAgo(age)}});
        ledger.InsertLanVerify({.device_id = device});
    }
    // The chain stops at the first false, so when this line fails, the purges after the failing
    // one have not run and the checks below may fail with it.
    EXPECT_TRUE(ledger.DeleteAlarmInfoOver7Days() && ledger.DeleteHistoryDataOver7Days() &&
                ledger.DeleteInvalideAlarmData() && ledger.DeleteInvalideHistoryData() &&
                ledger.DeleteInvalideLanVerifysData());
    EXPECT_EQ(sqlite("select device_id from AlarmMessage; select device_id from HistoryInfo"),
              "zzcaM_new\nzzcaM_new\n");
    // Only the purge by device id touches this table, so "zzcaM_old" stays although its rows in
    // the other two tables are gone.
    EXPECT_EQ(sqlite("select device_id from LanVerify"), "zzcaM_old\nzzcaM_new\n");
}

TEST_F(Ledger, ConcurrentInsertsLoseNothing) {
    {
        // The block ends before the count, and with it the vector, whose threads join as they are
        // destroyed: all inserts are done by then.
        std::vector<std::jthread> writers;
        for (int writer = 0; writer < 4; ++writer) {
            // `writer` is captured by value because the loop goes on while the thread runs. The
            // ids do not overlap: writer 0 stores 0 to 9 and writer 3 stores 30 to 39, so a lost
            // insert shows as fewer than 40 distinct ones.
            writers.emplace_back([this, writer] {
                for (int i = 0; i < 10; ++i)
                    addAlarm(std::to_string(writer * 10 + i), "");
            });
        }
    }
    EXPECT_EQ(sqlite("select count(distinct device_id) from AlarmMessage"), "40\n");
}

TEST_F(Ledger, SecretsAreUnreadableInItsPrivateFiles) {
    _StruUserInfo user;
    EXPECT_FALSE(ledger.QueryUserInfo(user));
    ASSERT_TRUE(ledger.InsertUserInfo({.user_name = "first"}));
    // The second of two rows, since the query below must return the last one. All planted secrets
    // share the start "planted", so one search of the raw bytes covers them.
    ASSERT_TRUE(ledger.InsertUserInfo({.user_name = "ann", .pass_word = "planted-1", .auto_login = 1}));
    ASSERT_TRUE(ledger.ReplaceLanVerifys({{"zzcaM_1", "planted-2", "planted-3", "planted-4"}}));
    EXPECT_THAT(zr::readFile(file).value(), Not(HasSubstr("planted")));
    // Takes in whatever lies in the folder, the key file included: only the owner may read or
    // write it.
    for (const auto& entry : fs::directory_iterator(zr::GetDbFolder()))
        EXPECT_EQ(entry.status().permissions(), fs::perms::owner_read | fs::perms::owner_write) << entry;

    std::vector<_StruQueryLanVerifyInfo> lan;
    ASSERT_TRUE(ledger.QueryUserInfo(user) && ledger.QueryAllLanVerifys(lan));
    EXPECT_EQ(user.pass_word, "planted-1");
    EXPECT_THAT(lan, ElementsAre(FieldsAre("zzcaM_1", "planted-2", "planted-3", "planted-4")));

    // Without its key the row is still found, but its password comes back empty. The same ledger
    // object must notice this, so it cannot go on using a key it read earlier.
    fs::remove(zr::GetDbFolder() / "Zdesk.key");
    ASSERT_TRUE(ledger.QueryUserInfo(user));
    EXPECT_EQ(user.pass_word, "");
}

TEST(LedgerKey, AKeyFileThatCannotBeReadIsKeptAndSaidOnce) {
    // Static so that the handler, which can capture nothing, reaches it. Warnings of any category
    // count here, unlike in `LedgerLines`.
    static std::vector<std::string> warnings;
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type == QtWarningMsg)
                warnings.push_back(text.toStdString());
        });
    ZrLedger ledger;
    const fs::path key = zr::GetDbFolder() / "Zdesk.key";
    // Database and key go together, so that the insert below makes a new key and `good` is the one
    // that its password is stored under.
    fs::remove(zr::GetDbFolder() / "Zdesk.db");
    fs::remove(key);
    ASSERT_TRUE(ledger.CreateUserTable());
    ASSERT_TRUE(ledger.InsertUserInfo({.user_name = "ann", .pass_word = "kept", .auto_login = 1}));
    const std::string good = zr::readFile(key).value();

    const std::pair<const char*, std::function<void()>> damages[] = {
        {"cut short", [&] { ASSERT_TRUE(zr::writeFile(key, good.substr(0, 5))); }},
        {"a folder", [&] { fs::remove(key), fs::create_directory(key); }},
    };
    for (const auto& [damage, make] : damages) {
        SCOPED_TRACE(damage);
        make();
        // A folder has no content to compare, so an empty optional stands for it. The comparison
        // below then holds only if the folder is still a folder.
        const auto before = fs::is_directory(key) ? std::optional<std::string>() : zr::readFile(key);
        _StruUserInfo user;
        ASSERT_TRUE(ledger.QueryUserInfo(user));
        EXPECT_EQ(user.pass_word, "");
        // With no usable key the insert must fail and leave the key as it is. A new key in its
        // place would make the password stored before unreadable for good.
        EXPECT_FALSE(ledger.InsertUserInfo({.user_name = "bob", .pass_word = "new", .auto_login = 1}));
        EXPECT_EQ(fs::is_directory(key) ? std::optional<std::string>() : zr::readFile(key), before);
    }
    // Two damages with a read and an insert each make four operations that meet a bad key, yet one
    // warning in all.
    EXPECT_EQ(warnings.size(), 1U);

    // Takes away the empty folder that the last damage left, so that a file can have the name
    // again.
    fs::remove(key);
    ASSERT_TRUE(zr::writeFile(key, good, zr::FileAccess::OwnerOnly));
    _StruUserInfo user;
    ASSERT_TRUE(ledger.QueryUserInfo(user));
    // The password can be read again by the same ledger once the key is back. That it is still the
    // last row also shows that nothing of "bob" was stored.
    EXPECT_EQ(user.pass_word, "kept");
    qInstallMessageHandler(previous);
}

TEST_F(Ledger, SetsABrokenFileAsideWithItsDateAndKeepsAFreshOne) {
    // 300 names of 100 bytes are 30,000 bytes, so the file spans many pages. Cut in half, it still
    // begins like a database but lacks pages that it refers to.
    std::vector<StruHistoryInfo> many(300, {.user_id = "u", .device_name = std::string(100, 'x')});
    ASSERT_TRUE(ledger.InsertHistorys(many));
    const std::string whole = zr::readFile(file).value();
    std::string noise(4096, '\0');
    // A fixed seed, so the noise is the same in each run.
    std::generate(noise.begin(), noise.end(), std::mt19937(22));
    const std::string spoiled[] = {noise, whole.substr(0, whole.size() / 2)};

    for (const std::string& bytes : spoiled) {
        // Also removes what the previous round set aside, so that exactly one such file is
        // expected below.
        removeDatabase();
        ASSERT_TRUE(zr::writeFile(file, bytes));
        std::vector<LedgerNotice> notices;
        {
            ZrLedger started;
            EXPECT_TRUE(started.CreateHistoryTable());
            // Set only after the create, whose check found the broken file: the notice must have
            // been kept and is handed over in this call.
            started.SetNoticeListener([&](const LedgerNotice& notice) { notices.push_back(notice); });
            ASSERT_TRUE(started.InsertHistorys({{.user_id = "me", .device_name = "Entrance"}}));
        }
        ZrLedger later;
        // False because the table is there already: the file that replaced the broken one outlived
        // the ledger that made it.
        EXPECT_FALSE(later.CreateHistoryTable());
        std::vector<StruHistoryInfo> rows;
        ASSERT_TRUE(later.QueryAllHistory("me", rows));
        EXPECT_THAT(rows, ElementsAre(Field(&StruHistoryInfo::device_name, "Entrance")));

        const std::vector<fs::path> asides = this->asides();
        ASSERT_EQ(asides.size(), 1U);
        EXPECT_THAT(asides[0].filename().string(), MatchesRegex(R"(Zdesk\.db\.broken-[0-9]{8}-[0-9]{6})"));
        EXPECT_EQ(zr::readFile(asides[0]), bytes);
        EXPECT_THAT(notices, ElementsAre(FieldsAre(LedgerNotice::SetAside, asides[0])));
    }
}

TEST_F(Ledger, KeepsAFileThatCannotBeUsedNowAndSaysSoOnce) {
    using namespace std::chrono_literals;
    const fs::path folder = file.parent_path();
    struct Hindrance {
        const char* name;
        std::function<void()> make;
        std::function<void()> undo;
        /// Whether the file can still be read meanwhile.
        bool readable;
        LedgerNotice::Kind told;
    };
    std::optional<Holder> holder;
    const auto hold = [&] {
        holder.emplace(file);
        // A delete left uncommitted, so the ledger meets the file in the middle of a change. The
        // row comes back when the holder rolls back.
        ASSERT_TRUE(holder->run("DELETE FROM HistoryInfo"));
    };
    const Hindrance hindrances[] = {
        {"held by another program", hold, [&] { holder.reset(); }, false, LedgerNotice::InUse},
        // The ledger makes a file of its own user private again, so only another user's file stays unreadable.
        {"another user's", [&] { ASSERT_EQ(chown(file.c_str(), kSomeoneElse, kSomeoneElse), 0); },
         [&] { ASSERT_EQ(chown(file.c_str(), getuid(), getgid()), 0); }, false, LedgerNotice::NotKept},
        {"in a read-only folder", [&] { fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec); },
         [&] { fs::permissions(folder, fs::perms::owner_all); }, true, LedgerNotice::NotKept},
    };
    ASSERT_TRUE(ledger.InsertHistorys({{.user_id = "me", .device_name = "Entrance"}}));
    const std::vector<fs::path> before = asides();
    for (const Hindrance& hindrance : hindrances) {
        SCOPED_TRACE(hindrance.name);
        if (hindrance.name == std::string_view("another user's") && geteuid() != 0) {
            std::cout << "Only root can give a file to another user: the case of another user's file is left out\n";
            continue;
        }
        std::vector<LedgerNotice> notices;
        std::size_t warned = 0;
        hindrance.make();
        withoutFileRights([&] {
            const LedgerLines warnings(QtWarningMsg);
            // A new ledger for each hindrance, so that its check of the file meets it. The short
            // wait keeps the held case quick.
            ZrLedger blocked(50ms);
            blocked.SetNoticeListener([&](const LedgerNotice& notice) { notices.push_back(notice); });
            std::vector<StruHistoryInfo> rows;
            // In a read-only folder the file itself can be read, but a write fails because SQLite
            // cannot make its journal beside it.
            EXPECT_EQ(blocked.QueryAllHistory("me", rows), hindrance.readable);
            EXPECT_FALSE(blocked.InsertHistorys({{.user_id = "me", .device_name = "Exit"}}));
            EXPECT_FALSE(blocked.InsertHistorys({{.user_id = "me", .device_name = "Exit"}}));
            warned = warnings.lines().size();
        });
        // Done on the test's own thread, which still has the rights that the other one gave up.
        hindrance.undo();
        // Said once: the check's finding, or the first write that failed.
        EXPECT_EQ(warned, hindrance.readable ? 1U : 3U);
        // One notice for three operations, however many warnings were traced.
        EXPECT_THAT(notices, ElementsAre(FieldsAre(hindrance.told, file)));

        std::vector<StruHistoryInfo> rows;
        EXPECT_TRUE(ZrLedger().QueryAllHistory("me", rows));
        EXPECT_THAT(rows, ElementsAre(Field(&StruHistoryInfo::device_name, "Entrance")));
        // A file that cannot be used now is not a broken one: had it been moved away, the list
        // would have grown and "Entrance" would be gone.
        EXPECT_EQ(asides(), before);
    }
}

TEST_F(Ledger, GoesOnAtOnceWithoutAFileThatAnotherProgramHoldsAndUsesItOnceLetGo) {
    ASSERT_TRUE(ledger.InsertHistorys({{.user_id = "me", .device_name = "Entrance"}}));
    std::optional<Holder> holder(file);
    // A wait that no test sits out: past the check's short one, each operation must fail at once.
    ZrLedger held(std::chrono::hours(1));
    std::vector<LedgerNotice> notices;
    held.SetNoticeListener([&](const LedgerNotice& notice) { notices.push_back(notice); });
    // On a thread of its own, so that the test can stop waiting when an operation hangs on the
    // lock. `notices` is filled there and read only after `done.get()`, which orders the two.
    std::future<std::vector<bool>> done = std::async(std::launch::async, [&] {
        std::vector<StruHistoryInfo> rows;
        return std::vector<bool>{held.CreateHistoryTable(), held.QueryAllHistory("me", rows),
                                 held.InsertHistorys({{.user_id = "me", .device_name = "Lost"}}),
                                 held.ReplaceUserInfo({.user_name = "ann"})};
    });
    const bool waitedOut = done.wait_for(test::kPatience) == std::future_status::timeout;
    // Must come before the ASSERT: leaving the test destroys `done`, which waits for its task, and
    // an operation still waiting for the lock would then keep the test for up to the hour.
    holder.reset();
    ASSERT_FALSE(waitedOut) << "an operation waited for the lock";
    EXPECT_THAT(done.get(), Each(false));

    // The same ledger uses the file again without being made anew. "Lost" is not stored later: a
    // failed operation is not kept for another try.
    ASSERT_TRUE(held.InsertHistorys({{.user_id = "me", .device_name = "Exit"}}));
    std::vector<StruHistoryInfo> rows;
    ASSERT_TRUE(held.QueryAllHistory("me", rows));
    EXPECT_THAT(rows, ElementsAre(Field(&StruHistoryInfo::device_name, "Entrance"),
                                  Field(&StruHistoryInfo::device_name, "Exit")));
    EXPECT_THAT(notices, ElementsAre(FieldsAre(LedgerNotice::InUse, file)));
}

TEST_F(Ledger, ReadingBesideAnotherProgramsTransactionLeavesItHeldUntilAWriteCouldGetThrough) {
    ASSERT_TRUE(ledger.InsertHistorys({{.user_id = "me", .device_name = "Entrance"}}));
    // A program that writes holds the write lock; one that only reads holds no more than its read lock, which a write
    // must still wait out to commit.
    const std::pair<const char*, std::vector<const char*>> transactions[] = {
        {"a write", {"BEGIN IMMEDIATE"}},
        {"a read", {"BEGIN", "SELECT count(*) FROM HistoryInfo"}},
    };
    for (const auto& [transaction, statements] : transactions) {
        SCOPED_TRACE(transaction);
        std::optional<Holder> holder(std::in_place, file, statements.front());
        // The first statement went to the constructor. A plain BEGIN takes no lock; the SELECT
        // after it takes the read lock, which then lasts as long as the transaction.
        for (const char* statement : statements | std::views::drop(1))
            ASSERT_TRUE(holder->run(statement));
        const LedgerLines warnings(QtWarningMsg);
        ZrLedger writing(std::chrono::milliseconds(50));
        std::vector<LedgerNotice> notices;
        writing.SetNoticeListener([&](const LedgerNotice& notice) { notices.push_back(notice); });
        std::vector<StruHistoryInfo> rows;
        // Write and read take turns so that each round has a read that succeeds between two
        // writes. If that read counted as the end of the hold, the second write would wait and
        // warn again.
        for (int round = 0; round < 2; ++round) {
            EXPECT_FALSE(writing.InsertHistorys({{.user_id = "me", .device_name = "Lost"}}));
            EXPECT_TRUE(writing.QueryAllHistory("me", rows));
        }
        holder.reset();
        EXPECT_TRUE(writing.InsertHistorys({{.user_id = "me", .device_name = "Exit"}}));
        // Waited out once: a read that got through did not make the next write wait again, nor was the hold told
        // again.
        EXPECT_THAT(warnings.lines(),
                    ElementsAre(StartsWith("another program holds the database"), "the database can be used again"));
        EXPECT_THAT(notices, ElementsAre(FieldsAre(LedgerNotice::InUse, file)));
    }
}

TEST_F(Ledger, TellsALaterHoldAgainOnceTheFileWasFreeInBetween) {
    // What shows the file free between two holds: a write, or a read once the write lock can be taken.
    const std::pair<const char*, std::function<bool(ZrLedger&)>> frees[] = {
        {"a write", [](ZrLedger& held) { return held.InsertHistorys({{.user_id = "me", .device_name = "Kept"}}); }},
        {"a read",
         [](ZrLedger& held) {
             std::vector<StruHistoryInfo> rows;
             return held.QueryAllHistory("me", rows);
         }},
    };
    ASSERT_TRUE(ledger.InsertHistorys({{.user_id = "me", .device_name = "Entrance"}}));
    for (const auto& [free, use] : frees) {
        SCOPED_TRACE(free);
        ZrLedger held(std::chrono::milliseconds(50));
        std::vector<LedgerNotice> notices;
        held.SetNoticeListener([&](const LedgerNotice& notice) { notices.push_back(notice); });
        // In each hold the first insert brings the notice and the second must not. The use after
        // it finds the file free, so the second hold is told anew: two notices in all.
        for (int hold = 0; hold < 2; ++hold) {
            {
                const Holder holder(file);
                StruAlarmMsgInfo alarm{.user_id = "me", .device_id = "zzcaM_1"};
                EXPECT_FALSE(held.InsertAlarmInfo(alarm));
                EXPECT_FALSE(held.InsertHistorys({{.user_id = "me", .device_name = "Lost"}}));
            }
            EXPECT_TRUE(use(held));
        }
        EXPECT_THAT(notices, ElementsAre(FieldsAre(LedgerNotice::InUse, file), FieldsAre(LedgerNotice::InUse, file)));
    }
}

/// Takes every name that the file could be set aside as in the next two minutes, as folders, onto which no file can be
/// renamed, whoever runs the test.
void blockSettingAside(const fs::path& file) {
    const QDateTime now = QDateTime::currentDateTime();
    // 122 names: with `now` at 12:00:00, those from 11:59:59 to 12:02:00. The ledger has to try
    // within that time, and the format has to stay the one it uses for its own names.
    for (int second = -1; second <= 120; ++second) {
        fs::path aside = file;
        aside += ".broken-" + now.addSecs(second).toString("yyyyMMdd-HHmmss").toStdString();
        fs::remove_all(aside); // what an earlier test set aside in that second
        fs::create_directory(aside);
    }
}

TEST_F(Ledger, LeavesABrokenFileWholeWhereItCannotBeMovedAndSaysSo) {
    const std::string bytes(4096, 'x');
    ASSERT_TRUE(zr::writeFile(file, bytes));
    // A companion that SQLite leaves where it is when it finds the file broken, as it would delete a log or journal
    // that it cannot read: it moves before the database, and must come back when the database cannot follow.
    fs::path companion = file;
    companion += "-shm";
    // A folder with something in it moves by renaming like a file but cannot be deleted like one,
    // so its content shows whether it came back whole.
    fs::create_directory(companion);
    ASSERT_TRUE(zr::writeFile(companion / "kept", "kept"));
    blockSettingAside(file);
    // Taken after the names are blocked, because those folders are part of the list.
    const std::vector<fs::path> before = asides();

    std::vector<LedgerNotice> notices;
    std::vector<std::string> warnings;
    {
        const LedgerLines lines(QtWarningMsg);
        ZrLedger started;
        started.SetNoticeListener([&](const LedgerNotice& notice) { notices.push_back(notice); });
        EXPECT_FALSE(started.InsertHistorys({{.user_id = "me", .device_name = "Entrance"}}));
        warnings = lines.lines();
    }
    EXPECT_THAT(warnings, Contains(AllOf(HasSubstr("could not be set aside"), HasSubstr(file.c_str()))));
    // What moved before the failure is back beside its database, and nothing is said to be set aside.
    EXPECT_EQ(asides(), before);
    EXPECT_EQ(zr::readFile(file), bytes);
    EXPECT_EQ(zr::readFile(companion / "kept"), "kept");
    // The notice names the database where it still lies and says that data is not kept; nothing
    // was set aside to report.
    EXPECT_THAT(notices, ElementsAre(FieldsAre(LedgerNotice::NotKept, file)));
}

/// Leaves the database in SQLite's log mode with a shared-memory file that does not match the log, as copies of
/// the two taken at different moments would be.
void mismatchLogAndSharedMemory(const fs::path& file) {
    // The length of the header of SQLite's write-ahead log; the frames with the changed pages
    // follow it.
    constexpr std::size_t kLogHeaderBytes = 32;
    fs::path log = file, shared = file;
    log += "-wal";
    shared += "-shm";
    fs::remove_all(shared); // what an earlier test left
    std::optional<std::string> staleShared, laterLog;
    {
        QSqlDatabase database = QSqlDatabase::addDatabase("QSQLITE", "logging");
        database.setDatabaseName(QString::fromStdString(file));
        ASSERT_TRUE(database.open());
        QSqlQuery query(database);
        // Without the automatic checkpoint, the frames stay in the log until the explicit
        // checkpoint below, so the shared memory copied next describes a log that has them.
        for (const char* statement : {"PRAGMA journal_mode = WAL", "PRAGMA wal_autocheckpoint = 0",
                                      "CREATE TABLE scratch(x)", "INSERT INTO scratch VALUES(1)"})
            ASSERT_TRUE(query.exec(statement)) << statement;
        // Both copies are taken while the connection is open, since SQLite removes the log and the
        // shared memory when the last connection closes.
        staleShared = zr::readFile(shared);
        // The log starts again, under new salts.
        for (const char* statement : {"PRAGMA wal_checkpoint(TRUNCATE)", "INSERT INTO scratch VALUES(2)"})
            ASSERT_TRUE(query.exec(statement)) << statement;
        laterLog = zr::readFile(log);
    }
    // Only after the block, which ends the query and the handle that use the connection.
    QSqlDatabase::removeDatabase("logging");
    ASSERT_TRUE(staleShared && laterLog);
    // Closing has moved the rows into the database, so a log of just its header loses none. That
    // header has the new salts while the shared memory still describes the old log, so SQLite must
    // rewrite the shared memory before it can read.
    ASSERT_TRUE(zr::writeFile(log, laterLog->substr(0, kLogHeaderBytes)) && zr::writeFile(shared, *staleShared));
}

TEST_F(Ledger, GoesOnAtOnceWithoutAFileWhoseSharedMemoryCannotBeWrittenAndUsesItOnceItCan) {
    ASSERT_TRUE(ledger.InsertHistorys({{.user_id = "me", .device_name = "Entrance"}}));
    mismatchLogAndSharedMemory(file);
    fs::path shared = file;
    shared += "-shm";
    // Read-only, so SQLite can see the mismatch but cannot repair it. The mode binds root only
    // inside `withoutFileRights`.
    fs::permissions(shared, fs::perms::owner_read);

    std::vector<LedgerNotice> notices;
    std::vector<std::string> answers;
    withoutFileRights([&] {
        const LedgerLines debug;
        ZrLedger started;
        started.SetNoticeListener([&](const LedgerNotice& notice) { notices.push_back(notice); });
        // A start, a sign-in and a quit. SQLite would retry each for about ten seconds and fail.
        std::vector<StruHistoryInfo> rows;
        _StruUserInfo user;
        EXPECT_FALSE(started.CreateHistoryTable());
        EXPECT_FALSE(started.QueryUserInfo(user));
        EXPECT_FALSE(started.QueryAllHistory("me", rows));
        EXPECT_FALSE(started.ReplaceHistorys("me", {{.user_id = "me", .device_name = "Lost"}}));
        answers = debug.lines();
    });
    // This is SQLite's text for giving up after its retries. Its absence shows that the ledger
    // failed before SQLite got that far.
    EXPECT_THAT(answers, Not(Contains(HasSubstr("locking protocol"))));
    // The file named is the shared memory and not the database, as that is the one that cannot be
    // written.
    EXPECT_THAT(notices, ElementsAre(FieldsAre(LedgerNotice::NotKept, shared)));

    fs::permissions(shared, fs::perms::owner_read | fs::perms::owner_write);
    withoutFileRights([&] {
        ZrLedger later;
        std::vector<StruHistoryInfo> rows;
        EXPECT_TRUE(later.InsertHistorys({{.user_id = "me", .device_name = "Exit"}}));
        EXPECT_TRUE(later.QueryAllHistory("me", rows));
        EXPECT_THAT(rows, ElementsAre(Field(&StruHistoryInfo::device_name, "Entrance"),
                                      Field(&StruHistoryInfo::device_name, "Exit")));
    });
}

TEST_F(Ledger, AFileMadeAfreshWhileTheClientRunsGetsItsTablesOnce) {
    fs::path shared = file;
    shared += "-shm";
    struct Afresh {
        const char* when;
        /// Before the start, which makes this many of its tables before `make` makes the file afresh.
        std::function<void()> prepare;
        int createdFirst;
        std::function<void()> make;
        std::vector<LedgerNotice::Kind> told;
    };
    const auto remove = [&] { ASSERT_TRUE(fs::remove(file)); };
    const Afresh cases[] = {
        // The start cannot use the file, so its check waits for the first operation after, which sets it aside.
        {"after a set-aside that came late",
         [&] {
             std::string noise(4096, '\0');
             std::generate(noise.begin(), noise.end(), std::mt19937(41));
             // Noise in both files: the database is broken, but that cannot be found out while the
             // shared memory is read-only. Once `make` lifts that, the next operation finds it.
             ASSERT_TRUE(zr::writeFile(file, noise) && zr::writeFile(shared, noise));
             fs::permissions(shared, fs::perms::owner_read);
         },
         4,
         [&] { fs::permissions(shared, fs::perms::owner_read | fs::perms::owner_write); },
         {LedgerNotice::NotKept, LedgerNotice::SetAside}},
        {"when it is removed", [] {}, 4, remove, {}},
        {"when it is removed amid the start's creates", [] {}, 2, remove, {}},
    };
    for (const Afresh& afresh : cases) {
        SCOPED_TRACE(afresh.when);
        removeDatabase();
        afresh.prepare();
        std::vector<LedgerNotice> notices;
        withoutFileRights([&] {
            ZrLedger started;
            started.SetNoticeListener([&](const LedgerNotice& notice) { notices.push_back(notice); });
            const std::function<bool()> creates[] = {
                [&] { return started.CreateUserTable(); }, [&] { return started.CreateAlarmMsgTable(); },
                [&] { return started.CreateHistoryTable(); }, [&] { return started.CreateLanVerifyTable(); }};
            // The answers are not checked, because in the first case these creates fail. The
            // tables count as asked for all the same. With 2, the user and alarm tables come
            // before the removal, and the create of the history table must then make three tables
            // in the new file.
            for (const auto& create : creates | std::views::take(afresh.createdFirst))
                create();
            afresh.make();
            // Each table is made once: a second CREATE would fail.
            for (const auto& create : creates | std::views::drop(afresh.createdFirst))
                EXPECT_TRUE(create());
            // The first operation, which finds the file made afresh, is kept too.
            StruAlarmMsgInfo alarm{.user_id = "me", .device_id = "zzcaM_1"};
            EXPECT_TRUE(started.InsertAlarmInfo(alarm));
            EXPECT_TRUE(started.ReplaceHistorys("me", {{.user_id = "me", .device_name = "Entrance"}}));
            EXPECT_TRUE(started.ReplaceUserInfo({.user_name = "ann"}));
            EXPECT_TRUE(started.ReplaceLanVerifys({{.device_id = "zzcaM_1"}}));
        });
        EXPECT_EQ(sqlite("select count(*) from AlarmMessage; select device_name from HistoryInfo; "
                         "select user_name from UserInfo; select device_id from LanVerify"),
                  "1\nEntrance\nann\nzzcaM_1\n");
        // Order counts: in the first case the unusable file is told before the set-aside. A file
        // that was simply removed brings no notice.
        std::vector<LedgerNotice::Kind> told;
        std::ranges::transform(notices, std::back_inserter(told), &LedgerNotice::kind);
        EXPECT_EQ(told, afresh.told);
    }
}

TEST_F(Ledger, AnOperationOnAMissingTableIsToldAsDataNotKept) {
    std::vector<LedgerNotice> notices;
    ledger.SetNoticeListener([&](const LedgerNotice& notice) { notices.push_back(notice); });
    // A table that is there already is no loss.
    EXPECT_FALSE(ledger.CreateHistoryTable());
    EXPECT_THAT(notices, IsEmpty());
    // The file stays, so it does not count as new and the table is not made again; the replacement
    // has nowhere to store its row.
    sqlite("drop table HistoryInfo");
    EXPECT_FALSE(ledger.ReplaceHistorys("me", {{.user_id = "me", .device_name = "Entrance"}}));
    EXPECT_THAT(notices, ElementsAre(FieldsAre(LedgerNotice::NotKept, file)));
}

TEST_F(Ledger, SaysItMadeTheTablesOfANewFileOnceTheyAreKept) {
    // `SetUp` has had this ledger make four tables, which is where the 4 in the message below
    // comes from.
    fs::remove(file);
    const LedgerLines warnings(QtWarningMsg);
    // A read that finds nothing keeps nothing, the tables made for it included: the next operation makes them anew.
    std::vector<StruAlarmMsgInfo> alarms;
    EXPECT_FALSE(ledger.QueryAlarmInfo({.user_id = "u"}, alarms));
    EXPECT_FALSE(ledger.QueryAlarmInfo({.user_id = "u"}, alarms));
    EXPECT_THAT(warnings.lines(), IsEmpty());
    // The first operation that succeeds, so its transaction keeps the tables along with the row,
    // and only now is the message due.
    addAlarm("zzcaM_1", daysAgo(1));
    EXPECT_THAT(warnings.lines(), ElementsAre(HasSubstr("the 4 tables asked for before are made in it")));
    EXPECT_EQ(sqlite("select device_id from AlarmMessage"), "zzcaM_1\n");
}
