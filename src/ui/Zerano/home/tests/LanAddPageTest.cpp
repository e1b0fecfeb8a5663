#include "src/ui/Zerano/core/tests/client/ClientTest.h"
#include "src/ui/Zerano/home/adddevice/WgtLanAddDevice.h"
#include "src/ui/Zerano/models/ModelLanAddDevice.h"

#include <QLabel>
#include <QTableView>
#include <QTest>

namespace {

std::vector<bool> ticks(const QAbstractItemModel& list) {
    std::vector<bool> ticked;
    for (int row = 0; row < list.rowCount(); ++row)
        ticked.push_back(list.index(row, 0).data(ModelLanAddDevice::kCheckedRole).toBool());
    return ticked;
}

TEST(LanAddPage, ShowsTheRowCountAndLeavesTheSharedListUntickedWhenItGoes) {
    test::Client client;
    QTableView view;
    client.hub.BindLanAddDeviceView(&view);
    auto& list = *static_cast<ModelLanAddDevice*>(view.model());
    for (const char* mac : {"02:00:09:00:00:01", "02:00:09:00:00:02", "02:00:09:00:00:03"})
        list.AddLanDevice({.ip = "10.0.0.1", .deviceType = "IPC", .mac = mac, .port = 80});

    auto page = std::make_unique<WgtLanAddDevice>(nullptr);
    const QLabel& count = *page->findChild<QLabel*>("lab_DevNum");
    EXPECT_EQ(count.text(), "3");
    list.RemoveLanDevice("02:00:09:00:00:02");
    EXPECT_EQ(count.text(), "2");

    for (int row : {0, 1})
        list.setData(list.index(row, 0), true, ModelLanAddDevice::kCheckedRole);
    ASSERT_EQ(ticks(list), (std::vector{true, true}));
    page.reset();
    EXPECT_EQ(ticks(list), (std::vector{false, false}));
    list.ClearModel();
}

TEST(LanAddPage, AClickTicksARowOnlyInsideItsBox) {
    test::Client client;
    QTableView view;
    client.hub.BindLanAddDeviceView(&view);
    auto& list = *static_cast<ModelLanAddDevice*>(view.model());
    list.AddLanDevice({.ip = "10.0.0.1", .deviceType = "IPC", .mac = "02:00:09:00:00:01", .port = 80});
    WgtLanAddDevice page(nullptr);
    page.resize(800, 400);
    page.show();
    auto* table = page.findChild<QTableView*>("tabView_Device");
    const QRect cell = table->visualRect(table->model()->index(0, 0));
    for (const auto& [x, ticked] : {std::pair{cell.left() + 24, true},
                                    {cell.left() + 60, true},
                                    {cell.left() + 17, false},
                                    {cell.left() + 10, false}}) {
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, QPoint(x, cell.center().y()));
        EXPECT_EQ(ticks(list), std::vector{ticked}) << x;
    }
    list.ClearModel();
}

} // namespace
