#include "src/ui/Zerano/core/tests/client/ClientTest.h"
#include "src/ui/Zerano/home/adddevice/WgtLanAddDevice.h"
#include "src/ui/Zerano/home/adddevice/WgtSelectOrg.h"
#include "src/ui/Zerano/models/ModelLanAddDevice.h"
#include "src/ui/Zerano/models/ModelStore.h"
#include "src/ui/Zerano/models/TreeItems.h"
#include "src/ui/Zerano/widgets/inputs/FakeComboBox.h"

#include <QApplication>
#include <QHoverEvent>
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
    EXPECT_EQ(page->findChild<QPushButton*>("pBtn_Refresh")->toolTip(), "Refresh");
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

TEST(LanAddPage, ARowUnderThePointerIsFilled) {
    test::Client client;
    QTableView view;
    client.hub.BindLanAddDeviceView(&view);
    auto& list = *static_cast<ModelLanAddDevice*>(view.model());
    for (const char* mac : {"02:00:09:00:00:01", "02:00:09:00:00:02"})
        list.AddLanDevice({.ip = "10.0.0.1", .deviceType = "IPC", .mac = mac, .port = 80});
    WgtLanAddDevice page(nullptr);
    page.resize(800, 400);
    page.show();
    auto* table = page.findChild<QTableView*>("tabView_Device");
    // Beside the port's text, where only the row's fill shows.
    const auto fillOf = [&](int row) {
        const QRect port = table->visualRect(list.index(row, ModelLanAddDevice::PortColumn));
        return table->viewport()->grab().toImage().pixel(port.right() - 8, port.center().y()) & 0xFFFFFF;
    };
    const QRgb plain = fillOf(0);
    ASSERT_NE(plain, 0xF5F5F8U);

    const QPoint over = table->visualRect(list.index(1, ModelLanAddDevice::PortColumn)).center();
    QHoverEvent hover(QEvent::HoverMove, over, over - QPoint(0, 1));
    QApplication::sendEvent(table->viewport(), &hover);
    EXPECT_EQ(fillOf(1), 0xF5F5F8U);
    EXPECT_EQ(fillOf(0), plain);
    list.ClearModel();
}

TEST(LanAddPage, APickedOrganisationBecomesTheTargetAndAnIndexWithoutANodeChangesNothing) {
    test::Client client;
    client.signIn();
    const ModelStore& stores = *client.hub.GetModelStore();
    ASSERT_TRUE(test::waitUntil([&] { return stores.rowCount() > 0; }));
    WgtLanAddDevice page(nullptr);
    page.InitTargetStore();
    const auto* target = page.findChild<FakeComboBox*>("pBtn_SelectOrg");
    auto* picker = page.findChild<WgtSelectOrg*>();
    const QModelIndex root = stores.index(0, 0);
    const QString rootName = StoreTreeNode::of(root)->info.name;
    const QString current = target->property("shownText").toString();

    for (const auto& [organisation, shown] : {std::pair{QModelIndex(), current}, {root, rootName}}) {
        emit picker->signalChangeOrg(organisation);
        EXPECT_EQ(target->property("shownText").toString(), shown);
    }
}

} // namespace
