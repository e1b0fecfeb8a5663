#pragma once

#include <QAbstractItemModelTester>
#include <QStringList>
#include <gmock/gmock.h>

inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace test {

/// Has Qt check the model after each of its changes; a breach of the model rules ends the test.
inline void watch(QAbstractItemModel& model) {
    new QAbstractItemModelTester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal, &model);
}

/// The rows below `parent` by their spoken names, as "a, b[b1, b2], c".
inline std::string outline(const QAbstractItemModel& model, const QModelIndex& parent = {}) {
    std::string text;
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        text += (row > 0 ? ", " : "") + index.data(Qt::AccessibleTextRole).toString().toStdString();
        if (model.rowCount(index) > 0)
            text += '[' + outline(model, index) + ']';
    }
    return text;
}

/// The first row at any depth with this spoken name.
inline QModelIndex rowNamed(const QAbstractItemModel& model, const QString& name) {
    return model.match(model.index(0, 0), Qt::AccessibleTextRole, name, 1, Qt::MatchExactly | Qt::MatchRecursive)
        .value(0);
}

} // namespace test
