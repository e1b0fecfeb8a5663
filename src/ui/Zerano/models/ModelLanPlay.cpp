/*
 * Maps a flat list of cameras to view rows, where perRow() decides whether a row stands for one
 * camera or two. rowOf() turns a position in the list into its row, and data() turns a row back
 * into positions, so the stored items are the same in both modes. Removing cameras or switching
 * the mode can move the others to different rows, hence the model resets there.
 */
#include "ModelLanPlay.h"

#include "CardRows.h"
#include "src/ui/Zerano/devices/CameraInfo.h"

#include <algorithm>

ModelLanPlay::ModelLanPlay(QObject* parent) : QAbstractListModel(parent) {}

void ModelLanPlay::AddLanDevice(const LAN_PLAY_ITEM& item) {
    const int row = rowOf(m_items.size());
    // With cards, a fourth camera (position 3) falls in row 1, which exists already and only
    // changes; a fifth (position 4) needs the new row 2. With one camera to a row, each addition
    // is a new row.
    if (row < rowCount()) {
        m_items.append(item);
        emit dataChanged(index(row), index(row));
        return;
    }
    beginInsertRows({}, row, row);
    m_items.append(item);
    endInsertRows();
}

void ModelLanPlay::ChangeViewMode(bool cardMode) {
    beginResetModel();
    m_cardMode = cardMode;
    endResetModel();
}

void ModelLanPlay::GetVerifiedDeviceIds(std::vector<QString>& out) const {
    for (const LAN_PLAY_ITEM& item : m_items) {
        if (zr::CheckLanCameraVerify(item.deviceId.toStdString()))
            out.push_back(item.deviceId);
    }
}

void ModelLanPlay::RemoveLanDevices(const QStringList& deviceIds) {
    const auto isListed = [&](const LAN_PLAY_ITEM& item) { return deviceIds.contains(item.deviceId); };
    beginResetModel();
    m_items.erase(std::remove_if(m_items.begin(), m_items.end(), isListed), m_items.end());
    endResetModel();
}

void ModelLanPlay::ClearModel() {
    beginResetModel();
    m_items.clear();
    endResetModel();
}

void ModelLanPlay::UpdateDeviceIp(const QString& deviceId, const QString& ip) {
    for (int position = 0; position < m_items.size(); ++position) {
        if (m_items[position].deviceId != deviceId)
            continue;
        m_items[position].ip = ip;
        emit dataChanged(index(rowOf(position)), index(rowOf(position)));
    }
}

int ModelLanPlay::rowCount(const QModelIndex& parent) const {
    // The empty list needs its own case: with cards, rowOf(-1) is -1 / 2, which truncates to 0 and
    // would give one row.
    return parent.isValid() || m_items.isEmpty() ? 0 : rowOf(m_items.size() - 1) + 1;
}

QVariant ModelLanPlay::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    switch (role) {
    case ListItemRole: return cardAt(m_items, index.row());
    case LeftCardRole: return cardAt(m_items, 2 * index.row());
    case RightCardRole: return cardAt(m_items, 2 * index.row() + 1);
    case CardModeRole: return m_cardMode;
    case Qt::AccessibleTextRole: return cardLabels(m_items, perRow() * index.row(), perRow(), &LAN_PLAY_ITEM::ip);
    default: return {};
    }
}
