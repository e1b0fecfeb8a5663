#pragma once

#include "LedgerRecords.h"
#include "base/Export.h"

#include <QString>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class LedgerNotices;
class LedgerSession;

/// What the user must learn about the database: each kind once a run, but see InUse.
struct LedgerNotice {
    enum Kind {
        /// It was found broken and set aside; what it held is gone from the client.
        SetAside,
        /// The file or its folder cannot be written, or the file lacks a table: what this run stores is lost.
        NotKept,
        /// Another program holds the file: what is stored until it lets go is lost. Told again for a later hold, once
        /// the file has been free in between.
        InUse,
    };
    Kind kind;
    /// The name the broken file was set aside as, or the database that cannot be written or is held.
    std::filesystem::path file;
};

/// What the client remembers between runs, in the SQLite file db/Zdesk.db. Any thread: operations take turns, each as
/// one transaction on a connection of its own. Passwords and LAN keys go in and come out in the clear, but are stored
/// enciphered. Outcomes are traced in the Qt logging category "zdesk.ledger".
class ZR_EXPORT ZrLedger {
public:
    /// On the thread of the operation that found it. It must not call the ledger.
    using NoticeListener = std::function<void(const LedgerNotice&)>;
    static constexpr std::chrono::milliseconds kBusyWait{5000};
    static constexpr std::chrono::milliseconds kCheckWait{250};

    /// An operation waits up to `busyWait` for a lock that another program holds on the file; once a lock outlasts
    /// that, operations fail at once until one gets through. The check of the file, in the first operation, waits
    /// at most `kCheckWait`: the client's start must not wait on another program. Nor does an operation wait on a
    /// shared-memory file of SQLite's that cannot be used: while it cannot, operations fail at once.
    explicit ZrLedger(std::chrono::milliseconds busyWait = kBusyWait);
    ~ZrLedger();

    /// Hands every notice to `listener` once, also those found before this call (on this thread).
    void SetNoticeListener(NoticeListener listener);

    /// False when the table exists already; its rows stay. A file that is new later in the run, as when a broken one
    /// is set aside or the file is removed, gets every table asked for before with the first operation kept in it.
    bool CreateUserTable();
    bool CreateAlarmMsgTable();
    bool CreateHistoryTable();
    bool CreateLanVerifyTable();

    bool InsertUserInfo(const _StruUserInfo& user);
    /// The last row; false when there is none.
    bool QueryUserInfo(_StruUserInfo& user);
    bool DeleteUserTable();
    /// Makes this the only row, or changes nothing.
    bool ReplaceUserInfo(const _StruUserInfo& user);

    /// Sets the record's id to that of its new row.
    bool InsertAlarmInfo(_StruAlarmMsgInfo& alarm);
    bool UpdateAlarmInfo(const _StruAlarmMsgInfo& alarm);
    /// Appends; false when nothing matched.
    bool QueryAlarmInfo(const _StruQueryAlarmInfo& query, std::vector<_StruAlarmMsgInfo>& alarms);
    bool DeleteAlarmInfoOver7Days();

    /// False for an empty list.
    bool InsertHistorys(const std::vector<_StruHistoryInfo>& entries);
    /// Appends; false when the user has no history.
    bool QueryAllHistory(const QString& userId, std::vector<_StruHistoryInfo>& entries);
    bool DeleteHistoryDataByUserId(const QString& userId);
    bool DeleteHistoryDataOver7Days();
    /// Makes these the user's only rows, or changes nothing.
    bool ReplaceHistorys(const QString& userId, const std::vector<_StruHistoryInfo>& entries);
    using HistoryRevision = std::function<std::vector<_StruHistoryInfo>(std::vector<_StruHistoryInfo> stored)>;
    /// Makes what `revise` makes of the user's stored rows the user's only rows, in one transaction: nothing changes
    /// when they cannot be read or written. `revise` must not call the ledger.
    bool ReviseHistorys(const QString& userId, const HistoryRevision& revise);

    bool InsertLanVerify(const _StruQueryLanVerifyInfo& credentials);
    /// False for an empty list.
    bool InsertLanVerifys(const std::vector<_StruQueryLanVerifyInfo>& credentials);
    /// Appends; true even when the table is empty.
    bool QueryAllLanVerifys(std::vector<_StruQueryLanVerifyInfo>& credentials);
    bool DeleteLanVerifys();
    /// Makes these the only rows, or changes nothing.
    bool ReplaceLanVerifys(const std::vector<_StruQueryLanVerifyInfo>& credentials);
    /// Makes `credentials` the only rows of the devices named in `deviceIds`, which name those of `credentials` too,
    /// or changes nothing. The rows of other devices stay as they are stored.
    bool ChangeLanVerifys(const std::vector<std::string>& deviceIds,
                          const std::vector<_StruQueryLanVerifyInfo>& credentials);

    /// Delete the rows whose device id is not one of the service's.
    bool DeleteInvalideAlarmData();
    bool DeleteInvalideHistoryData();
    bool DeleteInvalideLanVerifysData();

private:
    using TableMaker = bool (*)(LedgerSession&);
    /// `makes` names the table that `work` makes, if it makes one.
    bool transact(const std::function<bool(LedgerSession&)>& work, TableMaker makes = nullptr);
    bool create(TableMaker make);
    bool makeTablesIfNew(LedgerSession& session, TableMaker making, std::size_t& made);
    bool usable();
    void noteHeld(bool held);

    const std::filesystem::path m_folder;
    const std::chrono::milliseconds m_busyWait;
    const std::unique_ptr<LedgerNotices> m_notices;
    std::mutex m_mutex;
    bool m_checked = false;  ///< Whether the file has been checked since this object was made.
    bool m_held = false;     ///< Whether another program held the file past the last wait.
    bool m_unusable = false; ///< Whether SQLite could not use the file's shared memory at the last operation.
    /// The tables that this run has asked for, in order.
    std::vector<TableMaker> m_tables;
};

ZR_EXPORT ZrLedger* DatabaseInstance();
