/*
 * Keeps the recently opened devices, newest first, and shows them two to a row below a title row.
 * Devices can be opened before the stored entries arrive, so slotAddHistoryFromDb() merges both,
 * and m_holdsStored records that this has happened. SaveToDatabase() depends on that flag to
 * choose between replacing the stored list and merging into it.
 */
#include "ModelHistory.h"

#include "CardRows.h"
#include "CoreLog.h"
#include "src/core/ZrLedger/ZrLedger.h"
#include "src/net/UserSession.h"
#include "src/ui/Zerano/devices/CameraInfo.h"

#include <algorithm>
#include <utility>

namespace {

constexpr int kMaxEntries = 10;
constexpr int kCardsPerRow = 2;
constexpr int kTitleRows = 1;

/// A stored entry may be all that the client knows of a device, so it seeds the name table and the cache.
HISTORY_ITEM_INFO restore(const StruHistoryInfo& record) {
    // A name the client already has is kept, and the entry is then shown under it rather than
    // under the stored one.
    if (GetDeviceName(record.device_id).empty())
        SetDeviceName(record.device_id, record.device_name);
    zr::ModifyCameraInfo(record.device_id, [&](ZR_DEVICE_INFO& device) {
        // Only a gap is filled: a share id already in the cache stays.
        if (device.shareId.empty())
            device.shareId = record.url;
    });
    return {.name = QString::fromStdString(GetDeviceName(record.device_id)),
            .deviceId = QString::fromStdString(record.device_id),
            .shareId = QString::fromStdString(record.url)};
}

/// Puts the entry in front, in place of the same device's, or of the oldest once there are ten.
template <typename Entries, typename Entry, typename Id>
void putInFront(Entries& entries, const Entry& entry, Id Entry::*deviceId) {
    // With ten entries, reopening a listed device removes its old place and leaves ten, while an
    // eleventh device pushes out the last. The entry must not refer to an element of the same
    // list, because the erasing comes before the insertion.
    const auto earlier = std::find_if(entries.begin(), entries.end(),
                                      [&](const Entry& each) { return each.*deviceId == entry.*deviceId; });
    if (earlier != entries.end())
        entries.erase(earlier);
    else if (std::cmp_greater_equal(entries.size(), kMaxEntries))
        entries.pop_back();
    entries.insert(entries.begin(), entry);
}

/// The stored entries as the model would hold them after these, the newest first, had been opened.
std::vector<StruHistoryInfo> inFrontOf(std::vector<StruHistoryInfo> stored,
                                       const std::vector<StruHistoryInfo>& newest) {
    std::erase_if(stored, [](const StruHistoryInfo& record) { return record.device_id.empty(); });
    // Runs from the oldest to the newest, since each entry goes to the very front. With A, B as
    // the newest and B, C stored, B gives B, C and then A gives A, B, C.
    for (auto record = newest.rbegin(); record != newest.rend(); ++record)
        putInFront(stored, *record, &StruHistoryInfo::device_id);
    return stored;
}

} // namespace

ModelHistory::ModelHistory(QObject* parent) : QAbstractListModel(parent) {}

void ModelHistory::AddHistoryRecord(const ZR_DEVICE_INFO& device) {
    const std::string name = GetDeviceName(device.deviceId);
    kLog.info("AddHistoryRecord,Name:{},DeviceId:{}", name, device.deviceId);
    const HISTORY_ITEM_INFO entry{.name = QString::fromStdString(name),
                                  .deviceId = QString::fromStdString(device.deviceId),
                                  .shareId = QString::fromStdString(device.shareId)};
    beginResetModel();
    putInFront(m_items, entry, &HISTORY_ITEM_INFO::deviceId);
    endResetModel();
}

void ModelHistory::slotAddHistoryFromDb(const std::vector<StruHistoryInfo>& records) {
    beginResetModel();
    // Opened while the stored entries were being read, so newer than any of them.
    const QList<HISTORY_ITEM_INFO> opened = std::exchange(m_items, {});
    for (const StruHistoryInfo& record : records) {
        if (!record.device_id.empty())
            m_items.append(restore(record));
    }
    // Walked backwards for the same reason as in inFrontOf(): the device opened last must end up
    // first. One that was also stored moves up instead of appearing twice.
    for (auto entry = opened.rbegin(); entry != opened.rend(); ++entry)
        putInFront(m_items, *entry, &HISTORY_ITEM_INFO::deviceId);
    m_holdsStored = true;
    endResetModel();
}

void ModelHistory::SaveToDatabase() const {
    // An empty model writes nothing, so the stored entries stay as they are.
    if (m_items.isEmpty())
        return;
    const std::string userId = GetUserId();
    std::vector<StruHistoryInfo> records;
    for (const HISTORY_ITEM_INFO& item : m_items) {
        StruHistoryInfo& record = records.emplace_back();
        record.user_id = userId;
        record.device_name = item.name.toStdString();
        record.device_id = item.deviceId.toStdString();
        record.url = item.shareId.toStdString(); // The table has no column of its own for the share id.
    }
    const QString user = QString::fromStdString(userId);
    // Once the stored entries have been merged in, the model is the full history and may replace
    // them. Before that it holds only what was opened since, and replacing would lose the rest, so
    // the entries are put in front of the stored ones instead.
    const bool saved = m_holdsStored
                           ? DatabaseInstance()->ReplaceHistorys(user, records)
                           : DatabaseInstance()->ReviseHistorys(user, [&](std::vector<StruHistoryInfo> stored) {
                                 return inFrontOf(std::move(stored), records);
                             });
    if (!saved)
        kLog.error("saving the history failed");
}

void ModelHistory::ClearModel() {
    beginResetModel();
    m_items.clear();
    // The emptied model no longer includes the stored entries, so a save before the next load has
    // to merge again.
    m_holdsStored = false;
    endResetModel();
}

void ModelHistory::UpdateDeviceName(const QString& deviceId, const QString& name) {
    for (HISTORY_ITEM_INFO& item : m_items) {
        if (item.deviceId == deviceId)
            item.name = name;
    }
}

int ModelHistory::rowCount(const QModelIndex& parent) const {
    // Rounds up for a half-filled row: three entries give 1 + (3 + 1) / 2 = 3 rows, and an empty
    // history leaves just the title.
    return parent.isValid() ? 0 : kTitleRows + (m_items.size() + 1) / kCardsPerRow;
}

QVariant ModelHistory::data(const QModelIndex& index, int role) const {
    // The title row carries no data, and an invalid index, whose row is -1, ends here as well.
    if (index.row() < kTitleRows)
        return {};
    // Row 2 starts at position 2 * (2 - 1) = 2. With three entries its right card would be
    // position 3, for which cardAt() gives a null pointer.
    const int left = kCardsPerRow * (index.row() - kTitleRows);
    switch (role) {
    case LeftCardRole: return cardAt(m_items, left);
    case RightCardRole: return cardAt(m_items, left + 1);
    case Qt::AccessibleTextRole: return cardLabels(m_items, left, kCardsPerRow, &HISTORY_ITEM_INFO::name);
    default: return {};
    }
}
