/*
 * Keeps the alarm cards in one flat list and maps them to rows of five. Added records get a
 * picture path first and are then announced, so that a listener can fetch the file; a record
 * completed later goes to the database and replaces its cards. Clearing the list also deletes the
 * pictures.
 */
#include "ModelAlarmMsg.h"

#include "CardRows.h"
#include "CoreLog.h"
#include "adapters/host/Folders.h"
#include "base/Files.h"
#include "src/core/ZrLedger/ZrLedger.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <algorithm>

QString AlarmPictureNames::next(const std::string& eventId) {
    const QDir folder(QString::fromStdString(zr::documentsFolder() / "Zerano" / "AlarmMsgPic"));
    folder.mkpath(QStringLiteral("."));
    const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
    // Names from different seconds differ by their time stamp, so the set needs to remember only
    // the current second and stays small.
    if (now != m_second) {
        m_second = now;
        m_given.clear();
    }
    const QString stem = QStringLiteral("%1_%2").arg(now, QString::fromStdString(zr::safeFileName(eventId)));
    QString name = stem + QStringLiteral(".jpg");
    for (int number = 2; m_given.contains(name); ++number)
        name = QStringLiteral("%1_%2.jpg").arg(stem).arg(number);
    m_given.insert(name);
    return folder.filePath(name);
}

ModelAlarmMsg::ModelAlarmMsg(QObject* parent) : QAbstractListModel(parent) {
    connect(this, &ModelAlarmMsg::signalUpdateDataBase, this,
            [](const StruAlarmMsgInfo& record) { DatabaseInstance()->UpdateAlarmInfo(record); });
}

void ModelAlarmMsg::AddAlarmMsg(const QQueue<StruAlarmMsgInfo>& records) {
    kLog.debug("AddAlarmMsg start");
    QList<ALARMMSG_ITEM_INFO> added;
    for (const StruAlarmMsgInfo& record : records)
        added.append({.picturePath = record.event_id.empty() ? QString() : m_pictureNames.next(record.event_id),
                      .info = record});

    kLog.debug("AddAlarmMsg mid");
    beginResetModel();
    m_items.append(added);
    endResetModel();
    // Announced only after the reset has ended, so a listener finds the new cards in the model.
    // The loop runs over the separate list, which stays intact if a listener changes the model.
    for (const ALARMMSG_ITEM_INFO& item : qAsConst(added))
        emit signalAlarmAdded(item);
    kLog.debug("AddAlarmMsg end");
}

QString ModelAlarmMsg::CompleteAlarmMsg(const StruAlarmMsgInfo& record) {
    // The record is stored even when no card has its id any more.
    emit signalUpdateDataBase(record);
    QString path;
    for (int position = 0; position < m_items.size(); ++position) {
        ALARMMSG_ITEM_INFO& item = m_items[position];
        if (item.info.id != record.id)
            continue;
        // A page that was shown twice in a row is resolved twice; it keeps its first file.
        if (path.isEmpty())
            path = item.picturePath.isEmpty() ? m_pictureNames.next(record.event_id) : item.picturePath;
        item = {.picturePath = path, .info = record};
        // Views know rows, not cards: the card at position 7 is in row 7 / 5 = 1.
        emit dataChanged(index(position / kCardsPerRow), index(position / kCardsPerRow));
    }
    return path;
}

void ModelAlarmMsg::ClearAlarmMsg() {
    kLog.debug("ClearAlarmMsg start");
    beginResetModel();
    for (const ALARMMSG_ITEM_INFO& item : qAsConst(m_items)) {
        if (!item.picturePath.isEmpty())
            QFile::remove(item.picturePath);
    }
    // From here on ShowsPicture() answers false for the old paths, so a caller can tell that a
    // picture no longer belongs to a card.
    m_items.clear();
    endResetModel();
    kLog.debug("ClearAlarmMsg end");
}

bool ModelAlarmMsg::ShowsPicture(const QString& path) const {
    return std::any_of(m_items.begin(), m_items.end(), [&](const auto& item) { return item.picturePath == path; });
}

int ModelAlarmMsg::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : (m_items.size() + 1) / kCardsPerRow + 1;
}

// A card's position comes from its row and role: row 1 with kFirstCardRole + 2 gives 5 * 1 + 2 =
// 7. The pointer leads into m_items itself, so a view must not keep it across a reset.
QVariant ModelAlarmMsg::data(const QModelIndex& index, int role) const {
    if (index.isValid() && role == Qt::AccessibleTextRole) {
        return cardLabels(m_items, kCardsPerRow * index.row(), kCardsPerRow, [](const ALARMMSG_ITEM_INFO& item) {
            return QString::fromStdString(item.info.device_name + ' ' + item.info.start_datetime);
        });
    }
    const int card = role - kFirstCardRole;
    if (!index.isValid() || card < 0 || card >= kCardsPerRow)
        return {};
    return cardAt(m_items, kCardsPerRow * index.row() + card);
}
