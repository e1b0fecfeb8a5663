#include "LedgerSession.h"

#include "adapters/host/Keys.h"
#include "base/Crypto.h"
#include "base/Files.h"
#include "base/UniqueFd.h"

#include <QLoggingCategory>
#include <QSqlError>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

// Every outcome is a debug line, shown unless the logging rules say otherwise.
Q_LOGGING_CATEGORY(ledgerLog, "zdesk.ledger", QtDebugMsg)

constexpr std::size_t kKeyBytes = 32;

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

LedgerSession::LedgerSession(const std::filesystem::path& folder)
    : m_keyFile(folder / "Zdesk.key"), m_connectionName(QString("ledger-%1").arg(gettid())),
      m_database(QSqlDatabase::addDatabase("QSQLITE", m_connectionName)) {
    const std::filesystem::path file = folder / "Zdesk.db";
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
        m_key = zr::readFile(m_keyFile).value_or("");
    if (m_key.size() != kKeyBytes) {
        m_key = zr::crypto::randomBytes(kKeyBytes);
        if (!zr::writeFile(m_keyFile, m_key, zr::FileAccess::OwnerOnly))
            m_key.clear();
    }
    return m_key;
}
