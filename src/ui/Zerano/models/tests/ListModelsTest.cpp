#include "ModelCheck.h"
#include "adapters/host/Folders.h"
#include "src/core/ZrLedger/ZrLedger.h"
#include "src/net/UserSession.h"
#include "src/ui/Zerano/devices/CameraInfo.h"
#include "src/ui/Zerano/models/ModelAlarmMsg.h"
#include "src/ui/Zerano/models/ModelHistory.h"
#include "src/ui/Zerano/models/ModelLanAddDevice.h"
#include "src/ui/Zerano/models/ModelLanPlay.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

using test::outline;

namespace {

template <typename Item>
const Item* card(const QAbstractItemModel& model, int row, int role) {
    return model.index(row, 0).data(role).value<const Item*>();
}

void open(ModelHistory& history, const std::string& name, const std::string& shareId = {}) {
    ZR_DEVICE_INFO device;
    device.deviceId = "id-" + name;
    device.shareId = shareId;
    SetDeviceName(device.deviceId, name);
    history.AddHistoryRecord(device);
}

TEST(History, KeepsTheTenLatestDevicesOnceEach) {
    ModelHistory history;
    test::watch(history);
    open(history, "a");
    EXPECT_EQ(card<HISTORY_ITEM_INFO>(history, 1, ModelHistory::LeftCardRole)->name, "a");
    EXPECT_EQ(card<HISTORY_ITEM_INFO>(history, 1, ModelHistory::RightCardRole), nullptr);

    for (const char name : std::string("bcdefghijek"))
        open(history, {name});
    EXPECT_EQ(history.rowCount(), 6);
    EXPECT_EQ(outline(history), ", k, e, j, i, h, g, f, d, c, b");
}

TEST(History, ComesBackFromTheDatabaseWithItsShares) {
    DatabaseInstance()->CreateHistoryTable();
    SetUserId("user");
    ModelHistory history;
    open(history, "own");
    open(history, "lent", "share-1");
    history.SaveToDatabase();
    history.ClearModel();
    history.SaveToDatabase(); // An empty list leaves the rows alone.

    std::vector<StruHistoryInfo> rows;
    ASSERT_TRUE(DatabaseInstance()->QueryAllHistory("user", rows));
    rows.emplace_back(); // A row without a device is skipped.
    history.slotAddHistoryFromDb(rows);
    EXPECT_EQ(outline(history), ", lent, own");
    EXPECT_EQ(zr::GetCameraInfo("id-lent")->shareId, "share-1");
}

TEST(History, KeepsTheStoredEntriesThatItHasNotRead) {
    DatabaseInstance()->CreateHistoryTable();
    SetUserId("reader");
    const auto stored = [] {
        std::vector<StruHistoryInfo> rows;
        DatabaseInstance()->QueryAllHistory("reader", rows);
        std::string names;
        for (const StruHistoryInfo& row : rows)
            names += row.device_name + " ";
        return names;
    };
    ModelHistory earlier;
    for (const char* name : {"b", "a"})
        open(earlier, name);
    earlier.SaveToDatabase();
    ASSERT_EQ(stored(), "a b ");

    // A start whose read of the stored entries failed, as beside another program's lock: they never came in.
    ModelHistory unread;
    for (const char* name : {"b", "c"})
        open(unread, name);
    unread.SaveToDatabase();
    EXPECT_EQ(stored(), "c b a ");

    // They come in after a device was opened.
    ModelHistory late;
    late.ClearModel();
    open(late, "d");
    std::vector<StruHistoryInfo> rows;
    ASSERT_TRUE(DatabaseInstance()->QueryAllHistory("reader", rows));
    late.slotAddHistoryFromDb(rows);
    EXPECT_EQ(outline(late), ", d, c, b, a");
    late.SaveToDatabase();
    EXPECT_EQ(stored(), "d c b a ");
}

TEST(AlarmList, CompletesOnlyItsOwnRowAndKeepsPicturesInTheirFolder) {
    ModelAlarmMsg alarms;
    test::watch(alarms);
    QQueue<StruAlarmMsgInfo> page;
    for (int id = 1; id <= 6; ++id)
        page.append({.id = id, .start_datetime = "2024-01-01 10:00:00"});
    alarms.AddAlarmMsg(page);
    EXPECT_EQ(alarms.rowCount(), 2);
    EXPECT_EQ(card<ALARMMSG_ITEM_INFO>(alarms, 1, ModelAlarmMsg::kFirstCardRole + 1), nullptr);

    const QString path =
        alarms.CompleteAlarmMsg({.id = 6, .event_id = "../../x", .start_datetime = "2024-01-01 10:00:02"});
    EXPECT_EQ(QFileInfo(path).absolutePath().toStdString(), zr::documentsFolder() / "Zerano/AlarmMsgPic");
    EXPECT_EQ(card<ALARMMSG_ITEM_INFO>(alarms, 1, ModelAlarmMsg::kFirstCardRole)->picturePath, path);
    EXPECT_EQ(card<ALARMMSG_ITEM_INFO>(alarms, 0, ModelAlarmMsg::kFirstCardRole)->picturePath, "");

    ASSERT_TRUE(QFile(path).open(QIODevice::WriteOnly));
    alarms.ClearAlarmMsg();
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(alarms.rowCount(), 1);
}

TEST(AlarmList, GivesEveryRowOfOneEventAFileOfItsOwn) {
    ModelAlarmMsg alarms;
    test::watch(alarms);
    const StruAlarmMsgInfo known{.id = 1, .event_id = "e1", .start_datetime = "2024-01-01 10:00:00"};
    QStringList paths;
    // A page shown twice in a row, within one second, that lists the event twice and an alarm that resolves to it.
    for (int shown = 0; shown < 2; ++shown) {
        alarms.ClearAlarmMsg();
        QQueue<StruAlarmMsgInfo> page;
        page << known << known << StruAlarmMsgInfo{.id = 2, .start_datetime = known.start_datetime};
        alarms.AddAlarmMsg(page);
        for (int role = ModelAlarmMsg::kFirstCardRole; role < ModelAlarmMsg::kFirstCardRole + 2; ++role)
            paths << card<ALARMMSG_ITEM_INFO>(alarms, 0, role)->picturePath;
        paths << alarms.CompleteAlarmMsg({.id = 2, .event_id = "e1", .start_datetime = known.start_datetime});
    }
    EXPECT_EQ(QSet<QString>(paths.begin(), paths.end()).size(), paths.size()) << paths.join(' ').toStdString();
    EXPECT_THAT(QFileInfo(paths[0]).fileName().toStdString(), testing::MatchesRegex("[0-9]{14}_e1\\.jpg"));
}

TEST(LanAddList, ReportsWhetherAnyRowIsTicked) {
    ModelLanAddDevice model;
    test::watch(model);
    std::vector<bool> reports;
    QObject::connect(&model, &ModelLanAddDevice::signalCheckStateChanged, [&](bool any) { reports.push_back(any); });
    for (const char* mac : {"a", "b", "c"})
        model.AddLanDevice({.mac = mac});
    const auto tick = [&](int row, bool on, int column = 0) {
        model.setData(model.index(row, column), on, ModelLanAddDevice::kCheckedRole);
    };

    tick(0, true, ModelLanAddDevice::TypeColumn);
    EXPECT_THAT(reports, testing::IsEmpty());
    tick(0, true);
    tick(0, true);
    tick(1, true);
    tick(0, false);
    EXPECT_THAT(reports, testing::ElementsAre(true));
    model.RemoveLanDevice("b");
    EXPECT_THAT(reports, testing::ElementsAre(true, false));

    model.slotChangeCheckAll(true);
    model.RemoveLanDevices({"a", "C"});
    EXPECT_EQ(model.index(0, ModelLanAddDevice::MacColumn).data().toString(), "c");
    EXPECT_THAT(reports, testing::SizeIs(2));
}

TEST(LanPlayList, ShowsTwoCardsOrOneLineToARow) {
    ModelLanPlay model;
    test::watch(model);
    for (const char* id : {"a", "b", "c"})
        model.AddLanDevice({.ip = id, .deviceId = id});
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(card<LAN_PLAY_ITEM>(model, 1, ModelLanPlay::LeftCardRole)->deviceId, "c");
    EXPECT_EQ(card<LAN_PLAY_ITEM>(model, 1, ModelLanPlay::RightCardRole), nullptr);

    model.ChangeViewMode(false);
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(card<LAN_PLAY_ITEM>(model, 2, ModelLanPlay::LeftCardRole), nullptr);
    model.UpdateDeviceIp("c", "moved");
    model.RemoveLanDevices({"a"});
    EXPECT_EQ(outline(model), "b, moved");
}

} // namespace
