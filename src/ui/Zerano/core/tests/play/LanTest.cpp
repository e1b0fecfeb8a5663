#include "PlayTest.h"
#include "src/core/ZrLedger/ZrLedger.h"
#include "src/ui/Zerano/core/lan/MgrLanDevice.h"
#include "src/ui/Zerano/devices/CameraInfo.h"
#include "tests/support/Network.h"

using namespace test;
using testing::ElementsAre;

namespace {

/// Discovery listens on fixed ports and joins a multicast group: only inside a private network.
struct LanViewer : Viewer {
    LanViewer() : Viewer({.cameras = 1, .discovery = ZrDataCore::LanDiscovery::On}) {}

    /// Puts a camera on the LAN and waits until it is listed.
    void plugIn(int number) {
        // The reply gives the key3 and the address that the simulated camera got. The camera
        // counts as listed once that address appears in the play list.
        const Json::Value camera = standIn.control("lan-camera", json({{"number", number}}));
        secrets.push_back(camera["key3"].asString());
        EXPECT_SOON(outline(playList), testing::HasSubstr(camera["address"].asString()));
    }

    // Logs in as the user would and returns the result code: 0 for success, 772 for a wrong
    // password. Call plugIn() first, since the address comes from the camera's listed entry. The
    // listener is set up before the request so that a quick answer is not missed.
    ZrUInt32 logIn(int number, const char* password) {
        const Heard<ZrUInt32> results(&core, &ZrCore::sginallUILanDeviceVerifyResult);
        const QString ip = QString::fromStdString(zr::GetCameraInfo(demo::lanCameraMac(number))->apIP);
        core.CheckAndAttachLanDevice(ip, demo::kLanUsername, password, mac(number));
        EXPECT_SOON(results.count(), 1U);
        return std::get<0>(results.all.at(0));
    }

    std::vector<QString> verified() const {
        std::vector<QString> ids;
        hub.GetLanPlayDeviceList(ids);
        return ids;
    }

    static QString mac(int number) { return QString::fromStdString(demo::lanCameraMac(number)); }

    QAbstractItemModel& playList = model(&ZrDataCore::BindLanPlayView);
    MgrLanDevice& lan = *hub.GetMgrLanDevice();
};

TEST(Lan, ACameraPlaysWithItsPasswordFollowsAMoveAndStopsWhenItGoes) {
    if (!inPrivateNetwork())
        return;
    LanViewer viewer;
    viewer.plugIn(1);
    EXPECT_TRUE(viewer.hub.CheckAllLanDeviceVerify());
    EXPECT_EQ(viewer.logIn(1, "wrong"), 772U);
    EXPECT_EQ(viewer.logIn(1, demo::kLanPassword), 0U);
    ASSERT_TRUE(viewer.showsLive(0, {0, 0, 200}));

    // The same camera number with a new address stands for a camera that moved. The row and the
    // tile's name must both follow, and the picture must come back without a new login.
    viewer.standIn.control("lan-camera", json({{"number", 1}, {"address", "127.9.9.9"}}));
    EXPECT_SOON(outline(viewer.playList), "127.9.9.9");
    EXPECT_SOON(viewer.tile(0).GetDeviceName(), "127.9.9.9");
    ASSERT_TRUE(viewer.showsLive(0, {0, 0, 200}));

    viewer.standIn.control("lan-camera", json({{"number", 1}, {"gone", true}}));
    // Each poll asks for a check itself, then counts the rows, so the camera may take more than
    // one check to disappear.
    const auto rowsAfterACheck = [&] {
        viewer.lan.slotCheckDevice();
        return viewer.playList.rowCount();
    };
    ASSERT_SOON(rowsAfterACheck(), 0);
    // Looks through all that the tile has announced, so the notice is found even if the tile has
    // changed since.
    EXPECT_SOON(viewer.announced(0), testing::Contains(failed(zr::kErrorLanDeviceOffline)));
}

TEST(Lan, CredentialsThatWorkAreRememberedUntilThePasswordChanges) {
    if (!inPrivateNetwork())
        return;
    LanViewer viewer;
    for (const int number : {1, 2, 3})
        viewer.plugIn(number);
    // The camera named here is not among those verified: given camera 1, the call leaves 2 and 3
    // logged in with the same name and password.
    viewer.lan.RequestVerifyAllLanDevice(LanViewer::mac(1), demo::kLanUsername, demo::kLanPassword);
    ASSERT_SOON(viewer.verified(), ElementsAre(LanViewer::mac(2), LanViewer::mac(3)));
    viewer.standIn.control("lan-camera", json({{"number", 3}, {"password", "changed"}}));
    ASSERT_SOON(viewer.verified(), ElementsAre(LanViewer::mac(2)));

    // A new search finds the cameras unverified, and tries what it remembers.
    viewer.hub.RequestRefreshLanPlayDevice();
    ASSERT_SOON(viewer.playList.rowCount(), 2);
    EXPECT_SOON(viewer.verified(), ElementsAre(LanViewer::mac(2)));

    // The table is read after the shutdown, when the client has saved what it knows. Camera 3's
    // password no longer fits, so only camera 2's row is left.
    viewer.shutDown();
    std::vector<_StruQueryLanVerifyInfo> rows;
    ASSERT_TRUE(DatabaseInstance()->QueryAllLanVerifys(rows));
    EXPECT_THAT(rows, ElementsAre(testing::Field(&_StruQueryLanVerifyInfo::device_id, demo::lanCameraMac(2))));
}

TEST(Lan, AnUnboundCameraCanBeBoundToTheCurrentStore) {
    if (!inPrivateNetwork())
        return;
    LanViewer viewer;
    const QAbstractItemModel& addList = viewer.model(&ZrDataCore::BindLanAddDeviceView);
    const QAbstractItemModel& picker = viewer.model(&ZrDataCore::BindDevListView);
    viewer.plugIn(1);
    viewer.hub.RequestRefreshLanAddDevice();
    // Checked without waiting: the list has to be filled by the time the refresh returns.
    ASSERT_EQ(addList.rowCount(), 1);

    const Heard<> finished(&viewer.hub, &ZrDataCore::signalBindCameraInfoFinish);
    viewer.hub.RequestBindCameraInfo({LanViewer::mac(1)}, viewer.hub.GetShortToken(), viewer.hub.GetVirtualUserName());
    EXPECT_SOON(finished.count(), 1U);
    // The viewer began with one camera, so the bound one makes two under the picker's second
    // top-level row.
    EXPECT_SOON(picker.rowCount(picker.index(1, 0)), 2);
}

} // namespace
