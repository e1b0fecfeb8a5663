#include "src/net/UserSession.h"
#include "src/ui/Zerano/core/tests/client/ClientTest.h"
#include "src/ui/Zerano/home/history/WgtHistory.h"
#include "src/ui/Zerano/home/rows/Cards.h"
#include "src/ui/Zerano/models/ModelHistory.h"

#include <QApplication>
#include <QListView>
#include <QMouseEvent>
#include <QTest>

#include <gmock/gmock.h>

namespace {

void open(ModelHistory& history, const std::string& name) {
    ZR_DEVICE_INFO device;
    device.deviceId = name;
    SetDeviceName(device.deviceId, name);
    history.AddHistoryRecord(device);
}

TEST(HistoryPage, ADoubleClickOnACardPlaysItsCameraOnce) {
    test::Client client;
    ModelHistory history;
    QListView view;
    view.setModel(&history);
    auto* delegate = new DelegateHistory(&view);
    for (const char* name : {"left", "right"})
        open(history, name);
    std::vector<std::string> played;
    // As the page does: the camera played moves to the front, and the other card slides into its place.
    QObject::connect(
        delegate, &DelegateHistory::signalPlayDevice, &view,
        [&](const QString& id) {
            played.push_back(id.toStdString());
            open(history, id.toStdString());
        },
        Qt::QueuedConnection);
    view.resize(600, 400);
    view.show();
    const QPoint card = cards::pairedCard(view.visualRect(history.index(1, 0)), 1, 67).center();
    QWidget& surface = *view.viewport();

    // Press, release, double-click, release: what a widget gets of a double-click, whose second press comes as the
    // double-click alone.
    QTest::mouseClick(&surface, Qt::LeftButton, {}, card);
    QApplication::processEvents();
    QMouseEvent doubleClick(QEvent::MouseButtonDblClick, card, surface.mapToGlobal(card), Qt::LeftButton,
                            Qt::LeftButton, {});
    QApplication::sendEvent(&surface, &doubleClick);
    QTest::mouseRelease(&surface, Qt::LeftButton, {}, card);
    QApplication::processEvents();
    EXPECT_THAT(played, testing::ElementsAre("left"));

    QTest::mouseClick(&surface, Qt::LeftButton, {}, card);
    QApplication::processEvents();
    EXPECT_THAT(played, testing::ElementsAre("left", "right")) << "a click after the double-click plays";
}

} // namespace
