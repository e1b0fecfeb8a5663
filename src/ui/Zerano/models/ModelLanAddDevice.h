#pragma once

#include <QAbstractTableModel>
#include <QStringList>

struct LAN_ADD_ITEM_INFO {
    QString ip;
    QString deviceType;
    QString mac; ///< Identifies the row.
    int port = 0;
    bool isChecked = false;
};

/// The table of LAN cameras that are not bound to an account yet. GUI thread only.
class ModelLanAddDevice : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { OrderColumn, IpColumn, TypeColumn, MacColumn, PortColumn, ColumnCount };
    /// Whether a row is ticked; read on any column, written on the first.
    static constexpr int kCheckedRole = Qt::UserRole;

    explicit ModelLanAddDevice(QObject* parent = nullptr);

    void AddLanDevice(const LAN_ADD_ITEM_INFO& item);
    void RemoveLanDevice(const QString& mac);
    void RemoveLanDevices(const QStringList& macs);
    void ClearModel();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    /// The first row was ticked (true), or the last ticked row was unticked or removed (false).
    void signalCheckStateChanged(bool anyChecked);

public slots:
    /// Does not emit signalCheckStateChanged(): the check-all box already knows.
    void slotChangeCheckAll(bool checked);

private:
    bool anyChecked() const;
    void reportCheckState(bool before);

    QList<LAN_ADD_ITEM_INFO> m_rows;
};
