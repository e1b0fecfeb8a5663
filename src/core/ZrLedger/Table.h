/*
 * Builds the SQL of a table from one list of columns and moves records in and out of it. Table
 * joins what each Column gives into a statement, binds the values from Column::store and runs it
 * through LedgerSession::execute; a selected row comes back through Column::load. All of it relies
 * on the order of the columns: placeholders, bound values and the positions read from a row follow
 * it.
 */
#pragma once

#include "LedgerSession.h"
#include "base/Text.h"

#include <QStringList>
#include <vector>

/// Ties a column to a field of its record.
template <typename Record>
struct Column {
    // Time changes only the declared type, Secret only how the text is stored and read.
    enum Kind { Text, Time, Secret };

    Column(const char* name, int Record::*number) : name(name), number(number) {}
    /// `size` counts a terminator, so the column holds one byte less.
    Column(const char* name, std::string Record::*text, int size, Kind kind = Text)
        : name(name), text(text), size(size), kind(kind) {}

    // The size limits the plain text. A sealed secret is longer, which works because SQLite does
    // not enforce the length of a varchar.
    QString declaration() const {
        const QString type = number ? "Integer" : kind == Time ? "TIMESTAMP" : QString("varchar(%1)").arg(size);
        return name + " " + type + " NOT NULL";
    }

    // The text is cut before it is sealed, since cutting a sealed text would make it impossible to
    // open.
    QVariant store(LedgerSession& session, const Record& record) const {
        if (number)
            return record.*number;
        const std::string value = cut(record.*text);
        return kind == Secret ? session.seal(value) : QString::fromUtf8(value.c_str());
    }

    void load(LedgerSession& session, const QVariant& value, Record& record) const {
        if (number)
            record.*number = value.toInt();
        else
            record.*text = cut(kind == Secret ? session.unseal(value.toString()) : value.toString().toStdString());
    }

    // With size 16 the limit is 15 bytes. For text columns only: a number's size is 0, and store
    // and load return before they get here.
    std::string cut(std::string_view value) const { return std::string(zr::utf8Prefix(value, size - 1)); }

    QString name;
    int Record::*number = nullptr;
    std::string Record::*text = nullptr;
    int size = 0;
    Kind kind = Text;
};

/// The statements of one table, made from its columns. Values are always bound, never pasted in.
template <typename Record>
struct Table {
    using Action = LedgerSession::Action;

    // Fails if the table exists already, which LedgerSession does not count as a storage failure.
    bool create(LedgerSession& session) const {
        return session.execute(Action::Create, "CREATE TABLE " + name + "(id Integer PRIMARY KEY autoincrement, " +
                                                   list([](auto& column) { return column.declaration(); }) + ")");
    }

    bool insert(LedgerSession& session, const std::vector<Record>& records, Action action = Action::Insert) const {
        const QString statement = "INSERT INTO " + name + "(" + list([](auto& column) { return column.name; }) +
                                  ") VALUES(" + list([](auto&) { return "?"; }) + ")";
        // Stops at the first failure and leaves it to the caller's transaction to take back the
        // rows before it. No records means no statement, and success.
        for (const Record& record : records) {
            if (!session.execute(action, statement, values(session, record)))
                return false;
        }
        return true;
    }

    // The id is bound last, for the last placeholder. An id that no row has changes nothing and
    // still succeeds.
    bool update(LedgerSession& session, const Record& record) const {
        const QString assignments = list([](auto& column) { return column.name + " = ?"; });
        return session.execute(Action::Update, "UPDATE " + name + " SET " + assignments + " WHERE id = ?",
                               values(session, record) << record.id);
    }

    // Adds to `records` without clearing it. The default condition, 1, is true for every row.
    bool select(LedgerSession& session, std::vector<Record>& records, const QString& condition = "1",
                const QVariantList& arguments = {}) const {
        return session.execute(Action::Query, "SELECT * FROM " + name + " WHERE " + condition, arguments,
                               [&](const QSqlQuery& row) { records.push_back(load(session, row)); });
    }

    bool remove(LedgerSession& session, const QString& condition = "1", const QVariantList& arguments = {}) const {
        return session.execute(Action::Delete, "DELETE FROM " + name + " WHERE " + condition, arguments);
    }

    QString name;
    std::vector<Column<Record>> columns;

private:
    template <typename Describe>
    QString list(Describe describe) const {
        QStringList parts;
        for (const auto& column : columns)
            parts << describe(column);
        return parts.join(", ");
    }

    QVariantList values(LedgerSession& session, const Record& record) const {
        QVariantList result;
        for (const auto& column : columns)
            result << column.store(session, record);
        return result;
    }

    Record load(LedgerSession& session, const QSqlQuery& row) const {
        Record record;
        // LAN credentials have no id field, but their rows still carry the id at position 0, so
        // the columns start at 1 either way.
        if constexpr (requires { record.id; })
            record.id = row.value(0).toInt();
        for (int index = 0; const auto& column : columns)
            column.load(session, row.value(++index), record);
        return record;
    }
};
