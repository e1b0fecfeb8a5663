#pragma once

#include <QLoggingCategory>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariantList>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>

Q_DECLARE_LOGGING_CATEGORY(ledgerLog)

/// One open transaction on the database, rolled back unless it is committed. Lives and dies on one thread.
class LedgerSession {
public:
    /// `InsertUser` is an insertion that reports its failure as a query's.
    enum class Action { Create, Insert, Update, Delete, Query, InsertUser };
    using RowHandler = std::function<void(const QSqlQuery&)>;

    /// A statement waits up to `busyWait` for another connection's lock.
    LedgerSession(const std::filesystem::path& folder, std::chrono::milliseconds busyWait);
    /// Tells which database drivers Qt offers, on the ledger's debug output.
    static void logDrivers();
    ~LedgerSession();

    static std::filesystem::path fileIn(const std::filesystem::path& folder);

    /// What the check of the file found.
    struct Check {
        /// The name that a broken database was set aside as.
        std::optional<std::filesystem::path> aside;
        /// Whether another program held the file past the wait.
        bool held = false;
    };
    /// A database that SQLite finds corrupt or not a database at all is moved aside with its companions, under a
    /// name with the time, so that the next session starts a fresh one. One that merely cannot be used now (held
    /// past the wait, unreadable, in a folder that cannot be written) is left, and said so; so is a broken one that
    /// cannot be moved whole. No session may be open meanwhile.
    static Check setAsideIfBroken(const std::filesystem::path& folder, std::chrono::milliseconds busyWait);

    /// The shared-memory file of SQLite's log that keeps the database from being used now, or nothing. SQLite keeps
    /// the index of a database's log in that file; where it cannot write it, it reads the file's copy, and where the
    /// copy does not match the log it retries for about ten seconds before it answers "locking protocol", then again
    /// at every statement while the files stay so. Nothing could be written there anyway. Cheap, and any thread.
    static std::optional<std::filesystem::path> unusableSharedMemory(const std::filesystem::path& folder);

    bool isOpen() const { return m_database.isOpen(); }
    /// Whether the file held nothing when the session began, so that SQLite starts a new database in it.
    bool isNew() const { return m_new; }
    bool execute(Action action, const QString& statement, const QVariantList& values = {}, const RowHandler& row = {});
    int lastInsertedId() const { return m_lastInsertedId; }
    bool commit();
    /// SQLite's words for the first failure of the file or its folder, or of a table that it lacks, rather than of a
    /// statement: while it lasts, nothing this session wrote is kept.
    const std::optional<QString>& storageFailure() const { return m_storageFailure; }
    /// Whether another program held the file past the wait. The file itself is sound, and serves again once the
    /// other program lets go.
    bool foundHeld() const { return m_foundHeld; }
    /// Whether a statement that writes has run.
    bool wrote() const { return m_wrote; }
    /// Whether a write could commit now, within the session's wait: no other program holds the file, even to read.
    /// After commit(); writes nothing.
    bool canWriteNow();

    /// AES-GCM under the user's key file, in base64. A text that does not open reads as empty.
    QString seal(const std::string& secret);
    std::string unseal(const QString& stored);

private:
    void noteFailure(const QSqlError& error);
    const std::string& key();
    static std::string loadKey(const std::filesystem::path& file);

    const std::filesystem::path m_keyFile;
    const QString m_connectionName;
    QSqlDatabase m_database;
    std::string m_key;
    bool m_new = false;
    int m_lastInsertedId = 0;
    std::optional<QString> m_storageFailure;
    bool m_foundHeld = false;
    bool m_wrote = false;
};
