/*
 * Stores the login, alarms, history and LAN credentials of the client in one SQLite file, a table
 * for each. The operations hand their statements to transact, which holds m_mutex, opens a
 * LedgerSession, runs them in its transaction and commits; whatever fails before that is rolled
 * back. Between operations the object remembers which tables were asked for, whether the file was
 * checked and whether another program holds it. The Create functions should therefore run first,
 * so that a file made anew later gets its tables back.
 */
#include "ZrLedger.h"

#include "LedgerNotices.h"
#include "Table.h"
#include "adapters/host/Folders.h"

#include <QDateTime>
#include <algorithm>

namespace {

using User = _StruUserInfo;
using Alarm = _StruAlarmMsgInfo;
using History = _StruHistoryInfo;
using Lan = _StruQueryLanVerifyInfo;

// A change to these columns does not reach a file that already has the table: creating it again
// fails, and its rows are read by position.
const Table<User> kUsers{"UserInfo",
                         {{"user_name", &User::user_name, 108},
                          {"phone_num", &User::phone_num, 16},
                          {"email", &User::email, 108},
                          {"user_id", &User::user_id, 108},
                          {"pass_word", &User::pass_word, 108, Column<User>::Secret},
                          {"auto_login", &User::auto_login}}};

const Table<Alarm> kAlarms{"AlarmMessage",
                           {{"alarm_type", &Alarm::alarm_type},
                            {"hasService", &Alarm::hasService},
                            {"user_id", &Alarm::user_id, 108},
                            {"event_id", &Alarm::event_id, 48},
                            {"device_name", &Alarm::device_name, 108},
                            {"device_id", &Alarm::device_id, 108},
                            {"start_datetime", &Alarm::start_datetime, 24, Column<Alarm>::Time},
                            {"end_datetime", &Alarm::end_datetime, 24, Column<Alarm>::Time},
                            {"url", &Alarm::url, 256}}};

// date_time is declared as varchar, not TIMESTAMP as in the alarms, but both are compared as text.
const Table<History> kHistory{"HistoryInfo",
                              {{"user_id", &History::user_id, 108},
                               {"device_name", &History::device_name, 108},
                               {"device_id", &History::device_id, 108},
                               {"date_time", &History::date_time, 24},
                               {"url", &History::url, 256}}};

// device_id stays readable because conditions look for it in SQL; a sealed text could not be
// matched there.
const Table<Lan> kLanCredentials{"LanVerify",
                                 {{"device_id", &Lan::device_id, 108},
                                  {"verify_name", &Lan::verify_name, 108, Column<Lan>::Secret},
                                  {"verify_password", &Lan::verify_password, 108, Column<Lan>::Secret},
                                  {"key3", &Lan::key3, 108, Column<Lan>::Secret}}};

// In LIKE, _ stands for any one character and SQLite ignores ASCII case, so "zzcaM_1" and
// "ZZCAM-1" are both kept, while a bare "zzcaM" counts as foreign.
constexpr const char* kForeignDevice = "device_id NOT LIKE 'zzcaM_%'";

// Each table gets a function of its own, whose address identifies the table where m_tables is
// searched and where makeTablesIfNew leaves one out.
template <const auto& table>
bool makeTable(LedgerSession& session) {
    return table.create(session);
}

// Fixed-width fields from year to second make text order the same as time order: "09:59:59" sorts
// before "10:00:00". The cutoff is local time, like the stored times.
QString sevenDaysAgo() {
    return QDateTime::currentDateTime().addDays(-7).toString("yyyy-MM-dd HH:mm:ss");
}

} // namespace

// Does not open the database; the first operation checks and opens it.
ZrLedger::ZrLedger(std::chrono::milliseconds busyWait)
    : m_folder(zr::GetDbFolder()), m_busyWait(busyWait), m_notices(std::make_unique<LedgerNotices>()) {
    LedgerSession::logDrivers();
}

// Defined here because the unique_ptr needs the complete LedgerNotices to delete it.
ZrLedger::~ZrLedger() = default;

void ZrLedger::SetNoticeListener(NoticeListener listener) {
    m_notices->listen(std::move(listener));
}

// Returns true only when `work` returned true and the commit went through. `work` must not start
// another operation of the ledger: its session would take the same connection name, which is made
// from the thread's id.
bool ZrLedger::transact(const std::function<bool(LedgerSession&)>& work, TableMaker makes) {
    const std::lock_guard lock(m_mutex);
    // Asked for whether or not the file can be used now: a file that can be later needs the table all the same.
    if (makes && std::ranges::find(m_tables, makes) == m_tables.end())
        m_tables.push_back(makes);
    if (!usable())
        return false;
    // Once per object, and before the session below exists, as the file may be moved. A file found
    // held makes that session start with no wait at all.
    if (!std::exchange(m_checked, true)) {
        const LedgerSession::Check check = LedgerSession::setAsideIfBroken(m_folder, std::min(m_busyWait, kCheckWait));
        if (check.aside)
            m_notices->tell({LedgerNotice::SetAside, *check.aside}, {});
        if (check.held)
            noteHeld(true);
    }
    // Every operation would wait out a lock that has outlasted a wait already, most on the window's thread.
    LedgerSession session(m_folder, m_held ? std::chrono::milliseconds(0) : m_busyWait);
    std::size_t made = 0;
    // The order matters: tables of a new file come before the work that may need them, and a false
    // from any step skips the commit, so the session's end rolls everything back.
    const bool done = session.isOpen() && makeTablesIfNew(session, makes, made) && work(session) && session.commit();
    const std::filesystem::path file = LedgerSession::fileIn(m_folder);
    // Only once they are kept: an operation that fails, or a read that finds nothing, takes them back with it.
    if (done && made > 0)
        qCWarning(ledgerLog).noquote() << "the database" << file.c_str() << "was new; the" << made
                                       << "tables asked for before are made in it";
    // Read after the commit, which can itself be what fails.
    if (const auto& failure = session.storageFailure())
        m_notices->tell({LedgerNotice::NotKept, file}, *failure);
    // A failed operation that met no lock leaves m_held as it was. canWriteNow() is asked only
    // while the file counts as held, and after the commit, since SQLite does not nest BEGIN.
    if (session.foundHeld()) {
        m_notices->tell({LedgerNotice::InUse, file}, {});
        noteHeld(true);
    } else if (done && (session.wrote() || (m_held && session.canWriteNow()))) {
        // Only a write, or the lock that its commit takes, shows that the other program has let go: reading goes on
        // beside one that writes.
        noteHeld(false);
    }
    return done;
}

/// A file that is new after the start's tables were asked for (a broken one was set aside, or the file was removed)
/// gets them too, in the same transaction as the operation that found it so: otherwise everything that the run stores
/// is lost. The table that the operation makes itself is left to it. `made` counts those made here.
bool ZrLedger::makeTablesIfNew(LedgerSession& session, TableMaker making, std::size_t& made) {
    if (!session.isNew())
        return true;
    // A copy, so that m_tables stays complete for the next new file. With four tables asked for,
    // CreateHistoryTable on a new file makes the three others here, and an insertion makes all
    // four. In a first run CreateUserTable, if called first, finds none to make.
    std::vector<TableMaker> missing = m_tables;
    std::erase(missing, making);
    made = missing.size();
    return std::ranges::all_of(missing, [&](TableMaker make) { return make(session); });
}

/// SQLite is not asked while it cannot use the file's shared memory: each answer would take it seconds, mostly on
/// the window's thread. The file is checked once it can, as it may well be broken.
bool ZrLedger::usable() {
    const std::optional<std::filesystem::path> blocking = LedgerSession::unusableSharedMemory(m_folder);
    // Told at every blocked operation; LedgerNotices drops the repeats.
    if (blocking)
        m_notices->tell({LedgerNotice::NotKept, *blocking}, "SQLite keeps the database's shared memory there");
    // Logs only when the state changes, not at each operation.
    if (bool(blocking) != std::exchange(m_unusable, bool(blocking))) {
        if (blocking)
            qCWarning(ledgerLog).noquote()
                << "SQLite cannot use the shared memory of the database, as" << blocking->c_str()
                << "cannot be written; operations fail at once until it can";
        else
            qCWarning(ledgerLog).noquote() << "the database's shared memory can be used again";
    }
    return !blocking;
}

// Acts only on a change. m_held then sets the wait of the next sessions: none while held,
// m_busyWait otherwise.
void ZrLedger::noteHeld(bool held) {
    if (held == std::exchange(m_held, held))
        return;
    if (held) {
        qCWarning(ledgerLog).noquote() << "another program holds the database"
                                       << LedgerSession::fileIn(m_folder).c_str()
                                       << "past the wait; operations fail at once until it lets go";
    } else {
        qCWarning(ledgerLog).noquote() << "the database can be used again";
        // What is stored from now on is kept: a later hold loses data anew.
        m_notices->ended(LedgerNotice::InUse);
    }
}

// The same function is both the work and the table to remember. On a file that has the table this
// returns false, yet the table is remembered for a later new file.
bool ZrLedger::create(TableMaker make) {
    return transact(make, make);
}

bool ZrLedger::CreateUserTable() {
    return create(makeTable<kUsers>);
}

bool ZrLedger::CreateAlarmMsgTable() {
    return create(makeTable<kAlarms>);
}

bool ZrLedger::CreateHistoryTable() {
    return create(makeTable<kHistory>);
}

bool ZrLedger::CreateLanVerifyTable() {
    return create(makeTable<kLanCredentials>);
}

// Adds a row beside those already there; ReplaceUserInfo is the one that leaves a single login.
bool ZrLedger::InsertUserInfo(const User& user) {
    return transact([&](auto& session) { return kUsers.insert(session, {user}, LedgerSession::Action::InsertUser); });
}

// Takes the last row read if there are several. `user` is untouched when the result is false, be
// it for a failure or an empty table.
bool ZrLedger::QueryUserInfo(User& user) {
    std::vector<User> rows;
    if (!transact([&](auto& session) { return kUsers.select(session, rows); }) || rows.empty())
        return false;
    user = rows.back();
    return true;
}

bool ZrLedger::DeleteUserTable() {
    return transact([](auto& session) { return kUsers.remove(session); });
}

// Both statements share a transaction, so a failed insertion leaves the old login in place.
bool ZrLedger::ReplaceUserInfo(const User& user) {
    return transact([&](auto& session) { return kUsers.remove(session) && kUsers.insert(session, {user}); });
}

// The id is set before the commit, so it means a stored row only when the result is true.
// UpdateAlarmInfo finds the row by it.
bool ZrLedger::InsertAlarmInfo(Alarm& alarm) {
    return transact([&](auto& session) {
        const bool inserted = kAlarms.insert(session, {alarm});
        if (inserted)
            alarm.id = session.lastInsertedId();
        return inserted;
    });
}

bool ZrLedger::UpdateAlarmInfo(const Alarm& alarm) {
    return transact([&](auto& session) { return kAlarms.update(session, alarm); });
}

// Adds to `alarms`, and returns false when no row matches. The count is part of the work, so an
// empty result ends without a commit, whereas QueryAllHistory counts afterwards.
bool ZrLedger::QueryAlarmInfo(const _StruQueryAlarmInfo& query, std::vector<Alarm>& alarms) {
    const std::size_t before = alarms.size();
    return transact([&](auto& session) {
        // With type 0 the last test reads 0 IN (0, alarm_type), true for every row; with type 2 it
        // is true only where alarm_type is 2.
        return kAlarms.select(session, alarms,
                              "user_id = ? AND start_datetime > ? AND start_datetime < ? AND ? IN (0, alarm_type)",
                              {query.user_id.c_str(), query.start_datetime.c_str(), query.end_datetime.c_str(),
                               query.alarm_type}) &&
               alarms.size() > before;
    });
}

// An alarm exactly at the cutoff stays. Finding nothing to delete is still a success.
bool ZrLedger::DeleteAlarmInfoOver7Days() {
    return transact([](auto& session) { return kAlarms.remove(session, "start_datetime < ?", {sevenDaysAgo()}); });
}

// An empty list returns false without touching the database.
bool ZrLedger::InsertHistorys(const std::vector<History>& entries) {
    return !entries.empty() && transact([&](auto& session) { return kHistory.insert(session, entries); });
}

bool ZrLedger::QueryAllHistory(const QString& userId, std::vector<History>& entries) {
    const std::size_t before = entries.size();
    return transact([&](auto& session) { return kHistory.select(session, entries, "user_id = ?", {userId}); }) &&
           entries.size() > before;
}

bool ZrLedger::DeleteHistoryDataByUserId(const QString& userId) {
    return ReplaceHistorys(userId, {});
}

bool ZrLedger::DeleteHistoryDataOver7Days() {
    return transact([](auto& session) { return kHistory.remove(session, "date_time < ?", {sevenDaysAgo()}); });
}

// An empty list only removes. Entries keep their own user_id, which is not compared with `userId`.
bool ZrLedger::ReplaceHistorys(const QString& userId, const std::vector<History>& entries) {
    return transact([&](auto& session) {
        return kHistory.remove(session, "user_id = ?", {userId}) && kHistory.insert(session, entries);
    });
}

// Reading, removing and inserting share one transaction, so no other operation comes between them
// and a failure restores the old rows. `revise` runs after the removal, with the ledger locked, so
// it must not call the ledger. The rows it returns get new ids.
bool ZrLedger::ReviseHistorys(const QString& userId, const HistoryRevision& revise) {
    return transact([&](auto& session) {
        std::vector<History> stored;
        return kHistory.select(session, stored, "user_id = ?", {userId}) &&
               kHistory.remove(session, "user_id = ?", {userId}) && kHistory.insert(session, revise(std::move(stored)));
    });
}

bool ZrLedger::InsertLanVerify(const Lan& credentials) {
    return InsertLanVerifys({credentials});
}

bool ZrLedger::InsertLanVerifys(const std::vector<Lan>& credentials) {
    return !credentials.empty() &&
           transact([&](auto& session) { return kLanCredentials.insert(session, credentials); });
}

// Unlike the alarm and history queries, succeeds on an empty table.
bool ZrLedger::QueryAllLanVerifys(std::vector<Lan>& credentials) {
    return transact([&](auto& session) { return kLanCredentials.select(session, credentials); });
}

bool ZrLedger::DeleteLanVerifys() {
    return ReplaceLanVerifys({});
}

bool ZrLedger::ReplaceLanVerifys(const std::vector<Lan>& credentials) {
    return transact(
        [&](auto& session) { return kLanCredentials.remove(session) && kLanCredentials.insert(session, credentials); });
}

// Removal comes first, so a device in both lists ends up with its new credentials only. With ids
// {A} and credentials {A, B}, the old A is replaced and B is added, beside any row B already had.
bool ZrLedger::ChangeLanVerifys(const std::vector<std::string>& deviceIds, const std::vector<Lan>& credentials) {
    return transact([&](auto& session) {
        return std::ranges::all_of(deviceIds,
                                   [&](const std::string& id) {
                                       return kLanCredentials.remove(session, "device_id = ?",
                                                                     {QString::fromStdString(id)});
                                   }) &&
               kLanCredentials.insert(session, credentials);
    });
}

bool ZrLedger::DeleteInvalideAlarmData() {
    return transact([](auto& session) { return kAlarms.remove(session, kForeignDevice); });
}

bool ZrLedger::DeleteInvalideHistoryData() {
    return transact([](auto& session) { return kHistory.remove(session, kForeignDevice); });
}

bool ZrLedger::DeleteInvalideLanVerifysData() {
    return transact([](auto& session) { return kLanCredentials.remove(session, kForeignDevice); });
}

// Made at the first call, and only once even if several threads make that call together.
ZrLedger* DatabaseInstance() {
    static ZrLedger instance;
    return &instance;
}
