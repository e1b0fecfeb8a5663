#pragma once

#include "src/core/ZrLedger/LedgerRecords.h"

#include <QAbstractListModel>

#include <vector>

struct ZR_DEVICE_INFO;

struct HISTORY_ITEM_INFO {
    QString name;
    QString deviceId;
    QString shareId; ///< Empty for the user's own devices.
};
Q_DECLARE_METATYPE(const HISTORY_ITEM_INFO*)

/// The devices opened most recently, newest first: a title row, then two cards to a row. GUI thread only.
class ModelHistory : public QAbstractListModel {
    Q_OBJECT

public:
    /// Each gives a `const HISTORY_ITEM_INFO*`, null where the row has no such card.
    enum Role { LeftCardRole = Qt::UserRole + 1, RightCardRole };

    explicit ModelHistory(QObject* parent = nullptr);

    /// Moves the device to the front; the oldest of ten entries makes room for a new one.
    void AddHistoryRecord(const ZR_DEVICE_INFO& device);
    /// Replaces the signed-in user's stored history, unless there is no entry. Until the stored entries have come
    /// in (slotAddHistoryFromDb), these are put in front of them, as they would have been.
    void SaveToDatabase() const;
    /// Also forgets that the stored entries came in.
    void ClearModel();
    void UpdateDeviceName(const QString& deviceId, const QString& name);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

public slots:
    /// The user's stored entries; those added since the last ClearModel() stay in front of them.
    void slotAddHistoryFromDb(const std::vector<StruHistoryInfo>& records);

private:
    QList<HISTORY_ITEM_INFO> m_items;
    /// Whether the entries include the stored ones. A start beside another program's lock may never read them, and
    /// a save must then keep them.
    bool m_holdsStored = false;
};
