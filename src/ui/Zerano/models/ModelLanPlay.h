#pragma once

#include <QAbstractListModel>
#include <QStringList>

#include <vector>

struct LAN_PLAY_ITEM {
    QString ip;
    QString deviceId; ///< A LAN camera's id is its MAC address.
    QString mac;
    QString model;
};
Q_DECLARE_METATYPE(const LAN_PLAY_ITEM*)

/// The cameras that can be played over the LAN, one to a row or as two cards to a row. GUI thread only.
class ModelLanPlay : public QAbstractListModel {
    Q_OBJECT

public:
    /// The first three give a `const LAN_PLAY_ITEM*`, null past the end; the last gives a bool.
    enum Role { ListItemRole = Qt::UserRole, LeftCardRole, RightCardRole, CardModeRole };

    explicit ModelLanPlay(QObject* parent = nullptr);

    void AddLanDevice(const LAN_PLAY_ITEM& item);
    void ChangeViewMode(bool cardMode);
    /// Appends, in list order, the cameras whose LAN credentials are verified.
    void GetVerifiedDeviceIds(std::vector<QString>& out) const;
    void RemoveLanDevices(const QStringList& deviceIds);
    void ClearModel();
    void UpdateDeviceIp(const QString& deviceId, const QString& ip);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    int perRow() const { return m_cardMode ? 2 : 1; }
    int rowOf(int position) const { return position / perRow(); }

    QList<LAN_PLAY_ITEM> m_items;
    bool m_cardMode = true;
};
