#include "LedgerSession.h"

#include "adapters/host/Keys.h"
#include "base/Crypto.h"
#include "base/Files.h"
#include "base/UniqueFd.h"

#include <QDateTime>
#include <QSqlError>
#include <algorithm>
#include <atomic>
#include <fcntl.h>
#include <mutex>
#include <ranges>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// Every outcome is a debug line, shown unless the logging rules say otherwise.
Q_LOGGING_CATEGORY(ledgerLog, "zdesk.ledger", QtDebugMsg)

namespace {

constexpr std::size_t kKeyBytes = 32;
constexpr const char* kFileName = "Zdesk.db";
/// SQLite's companions of a database file, which belong to it alone. The file itself comes last, so that it never
/// leaves a companion behind.
constexpr const char* kCompanions[] = {"-journal", "-wal", "-shm", ""};

/// SQLite's primary result codes (sqlite3.h), as Qt's driver gives them for native error codes.
enum class SqliteCode {
    Error = 1,
    Permission = 3,
    Busy = 5,
    Locked = 6,
    ReadOnly = 8,
    IoError = 10,
    Corrupt = 11,
    Full = 13,
    CannotOpen = 14,
    Protocol = 15,
    NotADatabase = 26,
};

SqliteCode codeOf(const QSqlError& error) {
    constexpr int kPrimaryBits = 0xff; // An extended code keeps its primary one in the low byte.
    return SqliteCode(error.nativeErrorCode().toInt() & kPrimaryBits);
}

/// Only SQLite's own verdict on the bytes counts: a file that is locked, unreadable or in a folder that cannot be
/// written holds the user's data all the same, and must wait until it can be used again.
bool callsItBroken(const QSqlError& error) {
    const SqliteCode code = codeOf(error);
    return error.isValid() && (code == SqliteCode::Corrupt || code == SqliteCode::NotADatabase);
}

/// Another program held the file past the wait.
bool isHeld(const QSqlError& error) {
    return error.isValid() && codeOf(error) == SqliteCode::Busy;
}

/// Failures of the file or its folder rather than of a statement: the data cannot be kept while they last. SQLite
/// answers "locking protocol" where its shared memory cannot be trusted, as when it is in a file that cannot be
/// written and does not match the log.
bool isStorageFailure(const QSqlError& error) {
    constexpr SqliteCode kStorage[] = {SqliteCode::Permission, SqliteCode::Locked,       SqliteCode::ReadOnly,
                                       SqliteCode::IoError,    SqliteCode::Corrupt,      SqliteCode::Full,
                                       SqliteCode::CannotOpen, SqliteCode::NotADatabase, SqliteCode::Protocol};
    return error.isValid() && std::ranges::find(kStorage, codeOf(error)) != std::end(kStorage);
}

/// A table that the database lacks, as in a file that was made afresh: nothing that goes there is kept. SQLite gives
/// it no code of its own, only its generic one and these words.
bool lacksATable(const QSqlError& error) {
    return error.isValid() && codeOf(error) == SqliteCode::Error && error.databaseText().startsWith("no such table");
}

QString busyOption(std::chrono::milliseconds busyWait) {
    return QString("QSQLITE_BUSY_TIMEOUT=%1").arg(busyWait.count());
}

enum class Verdict { Sound, Broken, Held, Unusable };

Verdict examine(const std::filesystem::path& file, std::chrono::milliseconds busyWait) {
    const QString name = QString("ledger-check-%1").arg(gettid());
    Verdict verdict = Verdict::Sound;
    {
        QSqlDatabase database = QSqlDatabase::addDatabase("QSQLITE", name);
        database.setDatabaseName(QString::fromStdString(file));
        database.setConnectOptions(busyOption(busyWait));
        QSqlQuery check(database);
        if (!database.open() || !check.exec("PRAGMA quick_check")) {
            const QSqlError error = check.lastError().isValid() ? check.lastError() : database.lastError();
            verdict = callsItBroken(error) ? Verdict::Broken : isHeld(error) ? Verdict::Held : Verdict::Unusable;
            qCWarning(ledgerLog) << "database check failed:" << error;
        } else if (!check.next() || check.value(0) != "ok") {
            // quick_check lists what it found wrong in place of its one "ok".
            verdict = Verdict::Broken;
            qCWarning(ledgerLog) << "database check failed:" << check.value(0).toString();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return verdict;
}

struct Outcome {
    const char* failure;
    const char* success;
};

/// By LedgerSession::Action.
constexpr Outcome kOutcomes[] = {
    {"query error :", "creat table success!"},   {"insert error :", "insert table success!"},
    {"update error :", "update table success!"}, {"delete error :", "delete table success!"},
    {"query error :", "query table success!"},   {"query error :", "insert table success!"}};

using Move = std::pair<std::filesystem::path, std::filesystem::path>;

void putBack(const std::vector<Move>& moved) {
    for (const auto& [from, to] : moved | std::views::reverse) {
        std::error_code error;
        std::filesystem::rename(to, from, error);
        if (error)
            qCWarning(ledgerLog).noquote()
                << QString("%1 could not be put back as %2: %3").arg(to.c_str(), from.c_str(), error.message().c_str());
    }
}

/// Moves the file with its companions, or nothing: a companion left beside a fresh database would be taken for its
/// own.
bool moveWhole(const std::filesystem::path& file, const std::filesystem::path& aside) {
    std::vector<Move> moved;
    for (const std::string companion : kCompanions) {
        std::filesystem::path from = file, to = aside;
        from += companion;
        to += companion;
        std::error_code error;
        const bool present = std::filesystem::exists(from, error);
        if (present)
            std::filesystem::rename(from, to, error);
        if (error) {
            qCWarning(ledgerLog).noquote()
                << QString("the broken database could not be set aside, as %1 could not be moved (%2); it is left "
                           "as it is")
                       .arg(from.c_str(), error.message().c_str());
            putBack(moved);
            return false;
        }
        if (present)
            moved.emplace_back(from, to);
    }
    return true;
}

/// SQLite would create the file readable by everyone; its journals take the file's mode.
void makePrivate(const std::filesystem::path& file) {
    if (chmod(file.c_str(), 0600) != 0)
        zr::UniqueFd(open(file.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600));
}

} // namespace

std::filesystem::path LedgerSession::fileIn(const std::filesystem::path& folder) {
    return folder / kFileName;
}

LedgerSession::Check LedgerSession::setAsideIfBroken(const std::filesystem::path& folder,
                                                     std::chrono::milliseconds busyWait) {
    const std::filesystem::path file = fileIn(folder);
    std::error_code error;
    if (!std::filesystem::exists(file, error))
        return {};
    const Verdict verdict = examine(file, busyWait);
    if (verdict == Verdict::Held || verdict == Verdict::Unusable)
        qCWarning(ledgerLog).noquote() << "the database cannot be used now; it is left as it is";
    if (verdict != Verdict::Broken)
        return {.held = verdict == Verdict::Held};
    std::filesystem::path aside = file;
    aside += ".broken-" + QDateTime::currentDateTime().toString("yyyyMMdd-HHmmss").toStdString();
    if (!moveWhole(file, aside))
        return {};
    qCWarning(ledgerLog).noquote() << "the database could not be used; it is kept as" << aside.c_str()
                                   << "and a new one is started";
    return {.aside = aside};
}

LedgerSession::LedgerSession(const std::filesystem::path& folder, std::chrono::milliseconds busyWait)
    : m_keyFile(folder / "Zdesk.key"), m_connectionName(QString("ledger-%1").arg(gettid())),
      m_database(QSqlDatabase::addDatabase("QSQLITE", m_connectionName)) {
    const std::filesystem::path file = fileIn(folder);
    makePrivate(file);
    std::error_code error;
    m_new = std::filesystem::file_size(file, error) == 0;
    m_database.setDatabaseName(QString::fromStdString(file));
    m_database.setConnectOptions(busyOption(busyWait));
    if (!m_database.open("admin", QString::fromStdString(zr::builtInKey("databasePassword"))) ||
        !m_database.transaction()) {
        qCDebug(ledgerLog) << "error info :" << m_database.lastError();
        noteFailure(m_database.lastError());
        m_database.close();
    }
}

void LedgerSession::logDrivers() {
    qCDebug(ledgerLog) << QSqlDatabase::drivers();
}

LedgerSession::~LedgerSession() {
    m_database = {};
    QSqlDatabase::removeDatabase(m_connectionName);
}

bool LedgerSession::execute(Action action, const QString& statement, const QVariantList& values,
                            const RowHandler& row) {
    const Outcome& outcome = kOutcomes[int(action)];
    QSqlQuery query(m_database);
    query.setForwardOnly(true);
    const bool prepared = query.prepare(statement);
    for (const QVariant& value : values)
        query.addBindValue(value);
    if (!prepared || !query.exec()) {
        qCDebug(ledgerLog) << outcome.failure << query.lastError();
        noteFailure(query.lastError());
        return false;
    }
    m_lastInsertedId = query.lastInsertId().toInt();
    m_wrote = m_wrote || action != Action::Query;
    while (row && query.next())
        row(query);
    qCDebug(ledgerLog) << outcome.success;
    return !query.lastError().isValid();
}

bool LedgerSession::commit() {
    // By a statement of our own: the driver's commit() drops SQLite's code, and a commit that another program's read
    // keeps out must count as held.
    QSqlQuery query(m_database);
    const bool committed = query.exec("COMMIT");
    if (!committed) {
        qCDebug(ledgerLog) << "commit error :" << query.lastError();
        noteFailure(query.lastError());
    }
    return committed;
}

bool LedgerSession::canWriteNow() {
    QSqlQuery query(m_database);
    // Exclusive, as a commit needs: another program's read lets the write lock be taken, but not the commit.
    const bool taken = query.exec("BEGIN EXCLUSIVE");
    if (taken)
        query.exec("ROLLBACK");
    return taken;
}

std::optional<std::filesystem::path> LedgerSession::unusableSharedMemory(const std::filesystem::path& folder) {
    std::filesystem::path shared = fileIn(folder);
    shared += "-shm";
    // Checked as SQLite opens it, with the rights of the calling thread, which need not be the process's; and
    // without opening it, as closing a file lets go of every lock that this process holds on it. Where it cannot be
    // found, SQLite has its say.
    struct stat status {};
    if (stat(shared.c_str(), &status) == 0 && faccessat(AT_FDCWD, shared.c_str(), W_OK, AT_EACCESS) != 0)
        return shared;
    return {};
}

void LedgerSession::noteFailure(const QSqlError& error) {
    if (isHeld(error))
        m_foundHeld = true;
    else if ((isStorageFailure(error) || lacksATable(error)) && !m_storageFailure)
        m_storageFailure = error.databaseText();
}

QString LedgerSession::seal(const std::string& secret) {
    if (secret.empty())
        return "";
    // A null text breaks the column's constraint, so a secret that could never be read back is not reported as stored.
    return key().empty() ? QString() : QString::fromStdString(zr::crypto::toBase64(zr::crypto::seal(secret, key())));
}

std::string LedgerSession::unseal(const QString& stored) {
    return zr::crypto::unseal(zr::crypto::fromBase64(stored.toStdString()).value_or(""), key()).value_or("");
}

const std::string& LedgerSession::key() {
    if (m_key.empty())
        m_key = loadKey(m_keyFile);
    return m_key;
}

/// A key is made only where there is none. Every stored secret is sealed under the key in the file, so a file that
/// cannot be read now (a passing error, a wrong owner, a damaged copy) is left alone: its secrets are unavailable
/// until it reads again, which is said once a run.
std::string LedgerSession::loadKey(const std::filesystem::path& file) {
    static std::mutex making; // Two sessions that find no file must not make two keys.
    const std::lock_guard lock(making);
    std::error_code error;
    if (std::filesystem::symlink_status(file, error).type() == std::filesystem::file_type::not_found) {
        std::string made = zr::crypto::randomBytes(kKeyBytes);
        return zr::writeFile(file, made, zr::FileAccess::OwnerOnly) ? made : std::string();
    }
    std::string key = zr::readFile(file).value_or("");
    if (key.size() == kKeyBytes)
        return key;
    static std::atomic_bool told = false;
    if (!told.exchange(true))
        qCWarning(ledgerLog) << "the key file" << file.c_str() << "cannot be read; stored passwords are unavailable";
    return {};
}
