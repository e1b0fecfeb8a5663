#include "LedgerSession.h"

#include "adapters/host/Keys.h"
#include "base/Crypto.h"
#include "base/Files.h"
#include "base/UniqueFd.h"

#include <QDateTime>
#include <QLoggingCategory>
#include <QSqlError>
#include <atomic>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>

namespace {

// Every outcome is a debug line, shown unless the logging rules say otherwise.
Q_LOGGING_CATEGORY(ledgerLog, "zdesk.ledger", QtDebugMsg)

constexpr std::size_t kKeyBytes = 32;
constexpr const char* kFileName = "Zdesk.db";
/// SQLite's companions of a database file, which belong to it alone.
constexpr const char* kCompanions[] = {"", "-journal", "-wal", "-shm"};

bool opensSound(const std::filesystem::path& file) {
    const QString name = QString("ledger-check-%1").arg(gettid());
    bool sound = false;
    {
        QSqlDatabase database = QSqlDatabase::addDatabase("QSQLITE", name);
        database.setDatabaseName(QString::fromStdString(file));
        QSqlQuery check(database);
        sound = database.open() && check.exec("PRAGMA quick_check") && check.next() && check.value(0) == "ok";
        if (!sound)
            qCWarning(ledgerLog) << "database check failed:"
                                 << (check.lastError().isValid() ? check.lastError() : database.lastError());
    }
    QSqlDatabase::removeDatabase(name);
    return sound;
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

/// SQLite would create the file readable by everyone; its journals take the file's mode.
void makePrivate(const std::filesystem::path& file) {
    if (chmod(file.c_str(), 0600) != 0)
        zr::UniqueFd(open(file.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600));
}

} // namespace

bool LedgerSession::setAsideIfBroken(const std::filesystem::path& folder) {
    const std::filesystem::path file = folder / kFileName;
    std::error_code error;
    if (!std::filesystem::exists(file, error) || opensSound(file))
        return false;
    std::filesystem::path aside = file;
    aside += ".broken-" + QDateTime::currentDateTime().toString("yyyyMMdd-HHmmss").toStdString();
    for (const std::string companion : kCompanions) {
        std::filesystem::path from = file, to = aside;
        from += companion;
        to += companion;
        if (std::filesystem::exists(from, error))
            std::filesystem::rename(from, to, error);
    }
    qCWarning(ledgerLog).noquote() << "the database could not be used; it is kept as" << aside.c_str()
                                   << "and a new one is started";
    return !error;
}

LedgerSession::LedgerSession(const std::filesystem::path& folder)
    : m_keyFile(folder / "Zdesk.key"), m_connectionName(QString("ledger-%1").arg(gettid())),
      m_database(QSqlDatabase::addDatabase("QSQLITE", m_connectionName)) {
    const std::filesystem::path file = folder / kFileName;
    makePrivate(file);
    m_database.setDatabaseName(QString::fromStdString(file));
    if (!m_database.open("admin", QString::fromStdString(zr::builtInKey("databasePassword"))) ||
        !m_database.transaction()) {
        qCDebug(ledgerLog) << "error info :" << m_database.lastError();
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
        return false;
    }
    m_lastInsertedId = query.lastInsertId().toInt();
    while (row && query.next())
        row(query);
    qCDebug(ledgerLog) << outcome.success;
    return !query.lastError().isValid();
}

bool LedgerSession::commit() {
    return m_database.commit();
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
