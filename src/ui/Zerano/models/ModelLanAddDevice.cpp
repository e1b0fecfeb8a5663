/*
 * Holds the rows of a table and tracks whether at least one of them is ticked. setData(),
 * RemoveLanDevices() and ClearModel() share one pattern: they take anyChecked() first, change
 * m_rows, then let reportCheckState() compare and emit only when the answer has flipped. Views
 * read through data(), where the order number is worked out from the row's position, so it is
 * stored nowhere.
 */
#include "ModelLanAddDevice.h"

#include <algorithm>

ModelLanAddDevice::ModelLanAddDevice(QObject* parent) : QAbstractTableModel(parent) {}

void ModelLanAddDevice::AddLanDevice(const LAN_ADD_ITEM_INFO& item) {
    beginInsertRows({}, m_rows.size(), m_rows.size());
    m_rows.append(item);
    endInsertRows();
}

void ModelLanAddDevice::RemoveLanDevice(const QString& mac) {
    // A MAC that is not in the table leaves the model alone, so views are not put through a reset,
    // which would drop their selection.
    if (std::any_of(m_rows.cbegin(), m_rows.cend(), [&](const auto& row) { return row.mac == mac; }))
        RemoveLanDevices({mac});
}

/// In a reset, since the later rows get new order numbers.
void ModelLanAddDevice::RemoveLanDevices(const QStringList& macs) {
    const bool wasChecked = anyChecked();
    beginResetModel();
    m_rows.erase(std::remove_if(m_rows.begin(), m_rows.end(), [&](const auto& row) { return macs.contains(row.mac); }),
                 m_rows.end());
    endResetModel();
    reportCheckState(wasChecked);
}

void ModelLanAddDevice::ClearModel() {
    const bool wasChecked = anyChecked();
    beginResetModel();
    m_rows.clear();
    endResetModel();
    reportCheckState(wasChecked);
}

int ModelLanAddDevice::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_rows.size();
}

int ModelLanAddDevice::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ModelLanAddDevice::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    const LAN_ADD_ITEM_INFO& row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        // The order number starts at one, so row 0 shows 1. The list must keep the sequence of
        // Column; value() gives an empty QVariant for a column past its end.
        return QVariantList{index.row() + 1, row.ip, row.deviceType, row.mac, row.port}.value(index.column());
    case Qt::TextAlignmentRole: return static_cast<int>(Qt::AlignCenter);
    case kCheckedRole: return row.isChecked;
    default: return {};
    }
}

bool ModelLanAddDevice::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid())
        return false;
    if (role == kCheckedRole && index.column() == OrderColumn) {
        const bool wasChecked = anyChecked();
        m_rows[index.row()].isChecked = value.toBool();
        emit dataChanged(index, index);
        reportCheckState(wasChecked);
    }
    return true;
}

QVariant ModelLanAddDevice::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::DisplayRole)
        return QVariantList{tr("Order"), QStringLiteral("IP"), tr("Device type"), tr("Mac address"), tr("Port")}.value(
            section);
    if (role == Qt::TextAlignmentRole && section == OrderColumn)
        return static_cast<int>(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

Qt::ItemFlags ModelLanAddDevice::flags(const QModelIndex& index) const {
    // Rows cannot be selected or edited in place; a tick comes in through setData() with
    // kCheckedRole.
    return index.isValid() ? Qt::ItemIsEnabled : Qt::NoItemFlags;
}

void ModelLanAddDevice::slotChangeCheckAll(bool checked) {
    for (int row = 0; row < m_rows.size(); ++row) {
        // exchange() stores the new state and returns the old one, so a row that already had it
        // emits nothing.
        if (std::exchange(m_rows[row].isChecked, checked) != checked)
            emit dataChanged(index(row, OrderColumn), index(row, OrderColumn));
    }
}

bool ModelLanAddDevice::anyChecked() const {
    return std::any_of(m_rows.begin(), m_rows.end(), [](const auto& row) { return row.isChecked; });
}

void ModelLanAddDevice::reportCheckState(bool before) {
    // When the two states differ, the new one is !before. With two rows ticked, unticking one
    // leaves anyChecked() true and emits nothing; unticking the other emits false.
    if (anyChecked() != before)
        emit signalCheckStateChanged(!before);
}
