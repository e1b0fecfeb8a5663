#pragma once

#include "src/core/ZrLedger/LedgerRecords.h"

#include <QAbstractListModel>
#include <QQueue>
#include <QSet>

struct ALARMMSG_ITEM_INFO {
    mutable bool flags = false; ///< The delegate's hover flag.
    QString picturePath;        ///< Where the thumbnail is or will be; empty while the
                                ///< event is unknown.
    StruAlarmMsgInfo info{};
};
Q_DECLARE_METATYPE(const ALARMMSG_ITEM_INFO*)

/// Names the thumbnail files "<now>_<event id>.jpg", <now> the local time to the second. One event added twice within
/// a second, as a page shown twice in a row is, would get one name while both downloads run and write it; so a name
/// already given in this second gets a number: "<now>_<event id>_2.jpg". GUI thread only.
class AlarmPictureNames {
public:
    QString next(const std::string& eventId);

private:
    QString m_second;
    QSet<QString> m_given; ///< in m_second
};

/// One page of the alarm list, five cards to a row. The model chooses the picture files and deletes them with its rows;
/// whoever listens to signalAlarmAdded() fetches them. GUI thread only.
class ModelAlarmMsg : public QAbstractListModel {
    Q_OBJECT

public:
    static constexpr int kCardsPerRow = 5;
    /// This role and the four after it each give a `const ALARMMSG_ITEM_INFO*`, null past the end.
    static constexpr int kFirstCardRole = Qt::UserRole + 1;

    explicit ModelAlarmMsg(QObject* parent = nullptr);

    void AddAlarmMsg(const QQueue<StruAlarmMsgInfo>& records);
    /// Takes an alarm whose event has been found: stores it, replaces the rows with its id and returns their picture
    /// path (empty when the list no longer shows it).
    QString CompleteAlarmMsg(const StruAlarmMsgInfo& record);
    void ClearAlarmMsg();
    bool ShowsPicture(const QString& path) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

signals:
    void signalAlarmAdded(const ALARMMSG_ITEM_INFO& item);
    /// A completed record, which the model writes to the database row with its id.
    void signalUpdateDataBase(const StruAlarmMsgInfo& record);

private:
    QList<ALARMMSG_ITEM_INFO> m_items;
    AlarmPictureNames m_pictureNames;
};
