#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariantList>
#include <filesystem>
#include <functional>

/// One open transaction on the database, rolled back unless it is committed. Lives and dies on one thread.
class LedgerSession {
public:
    /// `InsertUser` is an insertion that reports its failure as a query's.
    enum class Action { Create, Insert, Update, Delete, Query, InsertUser };
    using RowHandler = std::function<void(const QSqlQuery&)>;

    explicit LedgerSession(const std::filesystem::path& folder);
    /// Tells which database drivers Qt offers, on the ledger's debug output.
    static void logDrivers();
    ~LedgerSession();

    /// A database that does not open or fails its check is moved aside, under a name with the time, so that the
    /// next session starts a fresh one. True when it did so. No session may be open meanwhile.
    static bool setAsideIfBroken(const std::filesystem::path& folder);

    bool isOpen() const { return m_database.isOpen(); }
    bool execute(Action action, const QString& statement, const QVariantList& values = {}, const RowHandler& row = {});
    int lastInsertedId() const { return m_lastInsertedId; }
    bool commit();

    /// AES-GCM under the user's key file, in base64. A text that does not open reads as empty.
    QString seal(const std::string& secret);
    std::string unseal(const QString& stored);

private:
    const std::string& key();
    static std::string loadKey(const std::filesystem::path& file);

    const std::filesystem::path m_keyFile;
    const QString m_connectionName;
    QSqlDatabase m_database;
    std::string m_key;
    int m_lastInsertedId = 0;
};
