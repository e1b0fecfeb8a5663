#include "adapters/host/Folders.h"
#include "base/Files.h"
#include "src/core/ZrLedger/ZrLedger.h"
#include "src/net/RestStatus.h"
#include "src/net/UserSession.h"
#include "src/ui/Zerano/core/requests/MgrDevThumbnail.h"
#include "src/ui/Zerano/core/tests/client/ClientTest.h"
#include "src/ui/Zerano/devices/CameraInfo.h"
#include "src/ui/Zerano/models/ModelStore.h"

using namespace test;
using testing::_;
using testing::ElementsAre;
using testing::FieldsAre;
using testing::HasSubstr;
using testing::Not;

namespace {

constexpr const char* kStoreList = "/app/v1/store/list";
constexpr const char* kDeviceList = "/v1/store/getDeviceList";
/// A camera that the service forgets when it restarts.
constexpr const char* kForgotten = "zzcaM_029999999999";
// In an outline, brackets hold a row's children and commas part siblings. North and South stand
// bare here because their own lists are not loaded until they are opened.
constexpr const char* kRootTree = "Harbour Coffee[Devicelist[Entrance, Counter, Till], North, South]";
constexpr const char* kFollowed = "Special focus[Default group[Entrance, Landlord's yard]]";
constexpr const char* kPlans =
    "Loop plan[Main store[Entrance, Counter, Till], Branches[Mill Lane entrance, Landlord's yard, Quayside deck]]";

/// All that the client has logged so far.
std::string clientLog() {
    // Files are joined in whatever order the directory walk gives, so callers may search for a
    // message but not rely on its position. A file that cannot be read adds nothing.
    std::string log;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(zr::GetLogFolder()))
        log += zr::readFile(entry.path()).value_or("");
    return log;
}

// The model references are taken once, when the fixture is built, and are used again after a
// sign-out. The core therefore has to empty and refill the same models rather than replace them.
class Hub : public testing::Test, protected Client {
protected:
    // Waiting for four complete outlines makes sure that the first replies are in before a test
    // changes anything. The history is not waited for, as its content depends on what a test has
    // recorded.
    void signInAndLoad() {
        signIn();
        ASSERT_SOON(outline(stores), kRootTree);
        ASSERT_SOON(outline(follows), kFollowed);
        ASSERT_SOON(outline(plans), kPlans);
        ASSERT_SOON(outline(picker), "Organization(Harbour Coffee), Devicelist[Entrance, Counter, Till]");
    }

    /// Opens the organisations one below the other, and waits for a row of the last.
    QModelIndex open(std::initializer_list<const char*> path, const char* row) {
        // A row exists only after its parent's list has arrived, so each name is waited for before
        // it is opened. These checks are non-fatal because googletest's fatal ones cannot stand in
        // a function that returns a value; after a failure the walk goes on with an invalid index.
        for (const char* name : path) {
            EXPECT_SOON(rowNamed(stores, name).isValid(), true) << name;
            hub.RequestStoreList(rowNamed(stores, name));
        }
        EXPECT_SOON(rowNamed(stores, row).isValid(), true) << outline(stores);
        return rowNamed(stores, row);
    }

    /// Adds a camera to the root store at the stand-in. @return the token that the service gives it
    std::string addCamera(const std::string& deviceId) {
        standIn.control("add-device", json({{"id", deviceId}, {"name", "Back door"}, {"storeId", demo::kRootStore}}));
        return standIn.device(deviceId)["token"].asString();
    }

    /// Asks for a camera's picture as its card on the history page does, from a clean request log, and waits for the
    /// answer or a relay lookup for the camera. @return the pictures heard
    std::vector<std::tuple<QString, QPixmap, bool>> askForPictureOf(const std::string& deviceId) {
        // Clearing the log first limits later searches of the requests to what this picture
        // request and its aftermath sent.
        standIn.control("clear-requests");
        MgrDevThumbnail& thumbnails = *hub.GetMgrDevThumbnail();
        const Heard<QString, QPixmap, bool> fetched(&thumbnails, &MgrDevThumbnail::signalAddThumbnail);
        thumbnails.RequestAddSelfThumbnail(QString::fromStdString(deviceId));
        const auto lookedUp = [&] {
            return standIn.requests("/lookup/*").toStyledString().find(deviceId) != std::string::npos;
        };
        // A relay lookup also ends the wait, so a client that goes on to the relay fails promptly:
        // the returned list is then still empty and does not match the single refusal that callers
        // expect.
        EXPECT_TRUE(waitUntil([&] { return fetched.count() > 0 || lookedUp(); }));
        return fetched.all;
    }

    QAbstractItemModel& stores = model(&ZrDataCore::BindStoreView);
    QAbstractItemModel& picker = model(&ZrDataCore::BindDevListView);
    QAbstractItemModel& follows = model(&ZrDataCore::BindFollowView);
    QAbstractItemModel& plans = model(&ZrDataCore::BindPollingTaskView);
    QAbstractItemModel& history = model(&ZrDataCore::BindHistoryView);
};

TEST_F(Hub, SignInFillsTheSessionAndEveryTreeAndLogOutEmptiesThem) {
    standIn.control("limits", json({{"playLimit", 4}, {"playerIdleSeconds", 77}}));
    core.RequestClientConfig();
    signInAndLoad();
    const Json::Value account = standIn.control("account", json({{"username", demo::kUsername}}));
    EXPECT_EQ(GetUserId(), account["id"].asString());
    EXPECT_EQ(zr::GetSecretByProductKey(account["productKey"].asString()), account["productSecret"].asString());
    EXPECT_EQ(GetShareToken(demo::kShareId), standIn.device(demo::kSharedCamera)["shareToken"].asString());
    EXPECT_EQ(hub.GetUserName(), "Dana Moreno");
    EXPECT_EQ(hub.GetStoreId(), demo::kRootStore);
    // The expected count is 5 although playLimit was set to 4, whereas the idle time below is
    // expected unchanged at 77.
    EXPECT_EQ(core.GetMaxPlayCount(), 5);
    EXPECT_SOON(core.GetClientConfig().playerIdleTime, 77);

    // This record has to outlive the sign-out: the history is empty after it and shows Counter
    // again after the next sign-in.
    hub.slotAddHistoryRecord(camera(2));
    logOut();
    // Stores and history give empty text, while follows and plans keep their bare top rows, hence
    // the two titles run together.
    EXPECT_EQ(outline(stores) + outline(history) + outline(follows) + outline(plans), "Special focusLoop plan");
    signInAndLoad();
    EXPECT_SOON(outline(history), ", Counter");
}

TEST_F(Hub, NothingThatAnEndedSignInGaveIsUsedAfterIt) {
    signInAndLoad();
    const std::string endedToken = addCamera(kForgotten);
    hub.updateDeviveTree();
    // Seeing the camera in the picker proves that the client took in the new list before the
    // service restarts and forgets it.
    ASSERT_SOON(outline(picker), HasSubstr("Back door"));
    // The restarted service has forgotten the camera and refuses what it gave before as an expired sign-in.
    standIn.restart();
    logOut();
    signInAndLoad();

    // Exactly one answer is expected, with false as its last field; the picture itself is not
    // compared.
    EXPECT_THAT(askForPictureOf(kForgotten), ElementsAre(FieldsAre(QString::fromStdString(kForgotten), _, false)));
    EXPECT_THAT(standIn.requests().toStyledString(), Not(HasSubstr(endedToken)));
}

TEST_F(Hub, ListsThatWereOnTheirWayAtTheSignOutLeaveNoTokenBehind) {
    signInAndLoad();
    const std::string endedToken = addCamera(kForgotten);
    // The count is taken before the stall, so that asked + 1 below means the first list request
    // has reached the service and is being held there.
    const size_t asked = standIn.requests(kDeviceList).size();
    standIn.fault(kDeviceList, json({{"stall", true}}));
    // The lists have one worker: the second waits behind the first and comes to be sent only after the sign-out.
    hub.loadStorageDeviceList(rowNamed(stores, "Devicelist"));
    // The same list is requested twice on purpose: one request is caught while awaiting its
    // answer, the other before it is sent.
    hub.loadStorageDeviceList(rowNamed(stores, "Devicelist"));
    ASSERT_SOON(standIn.requests(kDeviceList).size(), asked + 1);
    logOut();
    standIn.clearFaults();
    // Each late list either brings the camera's token back or says in the log what became of it.
    ASSERT_TRUE(waitUntil([] {
        // The log is read anew on each poll. A returned token ends the wait as well, so that the
        // comparison below reports the failure instead of a timeout. Without a token both messages
        // are needed, one for each of the two requests.
        const std::string log = clientLog();
        return !zr::GetCameraToken(kForgotten).empty() ||
               (log.find("GetDeviceListByStore answered after its sign-in ended") != std::string::npos &&
                log.find("GetDeviceListByStore asked after its sign-in ended") != std::string::npos);
    }));
    EXPECT_EQ(zr::GetCameraToken(kForgotten), "");
    // After the restart the service no longer knows the camera, so the new sign-in cannot supply a
    // fresh token for it.
    standIn.restart();
    signInAndLoad();

    EXPECT_THAT(askForPictureOf(kForgotten), ElementsAre(FieldsAre(QString::fromStdString(kForgotten), _, false)));
    EXPECT_THAT(standIn.requests().toStyledString(), Not(HasSubstr(endedToken)));
}

TEST_F(Hub, RemembersThePasswordOnlyWhenAskedTo) {
    const Heard<ZrStatus> failures(&hub, &ZrDataCore::signalLoginFailed);
    _StruUserInfo user;
    // The raw string keeps its backslashes, so the password decodes to the word true with quotes
    // and a comma around it. The flag must still be stored as 0, which a plain text search for
    // true would get wrong. The user name is stored even though this sign-in fails, but the
    // password stays empty.
    hub.slotJsUserLoginFinish(R"({"password": "\"true\",", "autoLogin": false, "username": "demo"})");
    ASSERT_SOON(failures.count(), 1U);
    ASSERT_TRUE(DatabaseInstance()->QueryUserInfo(user));
    EXPECT_EQ(std::tie(user.user_name, user.pass_word, user.auto_login), std::tuple("demo", "", 0));

    hub.slotJsUserLoginFinish(R"({"username":"demo","password":"zdesk-demo","autoLogin":true})");
    ASSERT_SOON(hub.IsLogin(), true);
    ASSERT_TRUE(DatabaseInstance()->QueryUserInfo(user));
    EXPECT_EQ(std::tie(user.pass_word, user.auto_login), std::tuple(demo::kPassword, 1));
}

TEST_F(Hub, AnEmptySignInReplyIsAFailureAndStoresNothing) {
    const Heard<ZrStatus> failures(&hub, &ZrDataCore::signalLoginFailed);
    // The secret is read before the attempt, so the last check shows that the failed sign-in left
    // it unchanged.
    const std::string secret = GetProductSecret();
    // The reply reports success by both status 200 and code 0 but carries no account data, so the
    // client must judge it by its content.
    standIn.fault("/app/v1/user/login", json({{"body", R"({"code":0})"}, {"status", 200}}));
    hub.RequestUserLogin(demo::kUsername, demo::kPassword);
    EXPECT_SOON(failures.all, ElementsAre(std::tuple(REST_ERR_PARSE)));
    EXPECT_FALSE(hub.IsLogin());
    EXPECT_EQ(GetProductSecret(), secret);
}

TEST_F(Hub, LoadsBranchesAndRecorderChannelsAndFollowsTheSelection) {
    signInAndLoad();
    const QModelIndex cellar = open({"North", "Mill Lane"}, "Mill Lane cellar");
    EXPECT_FALSE(StoreTreeNode::of(cellar)->info.device.online);
    EXPECT_EQ(StoreTreeNode::of(cellar.parent())->info.onlineCount, 3);

    // Station Road is not in the root outline; it is found here because the branches opened above
    // have already brought it in.
    hub.RequestStoreGetDevChildByTree(open({"Station Road"}, "Station recorder"));
    EXPECT_SOON(outline(stores), HasSubstr("Station recorder[Devicelist[Platform kiosk, Waiting room]]"));

    hub.slotStoreIdChange(rowNamed(stores, "Mill Lane"));
    EXPECT_EQ(hub.GetVirtualToken().toStdString(),
              standIn.control("store", json({{"id", demo::kMillLane}}))["token"].asString());
    EXPECT_EQ(hub.GetLatitude(true), "");
    EXPECT_NEAR(hub.GetLatitude(false).toDouble(), 53.7953, 1e-4);

    // The new position is set on the tree's device before that device is selected, and the
    // selection then has to report it. Latitude 2 comes back as text with six decimals, 2.000000.
    hub.slotUpdateCoordinat(QStringLiteral(R"({"id":"%1","lon":1,"lat":2})")
                                .arg(StoreTreeNode::of(rowNamed(stores, "Station forecourt"))->info.device.id));
    hub.slotStoreIdChange(rowNamed(stores, "Station forecourt"));
    // Selecting a device makes its organisation the current store and the device itself the map
    // device.
    EXPECT_EQ(hub.GetStoreId(), demo::kStationRoad);
    EXPECT_EQ(hub.GetMapDeviceId(), demo::kGbCamera);
    EXPECT_EQ(hub.GetLatitude(false), "2.000000");

    // Expanding the root again brings the tree back to its first outline, without the branches
    // opened above.
    hub.ExpandStoreNode(rowNamed(stores, "Harbour Coffee"));
    EXPECT_SOON(outline(stores), kRootTree);
}

TEST_F(Hub, AReloadOfTheDevicesShowsOnesAddedMeanwhileInBothTreesWithTheirCount) {
    signInAndLoad();
    standIn.control("add-device",
                    json({{"id", "zzcaM_029999999999"}, {"name", "Back door"}, {"storeId", demo::kRootStore}}));
    hub.updateDeviveTree();
    EXPECT_SOON(outline(picker), HasSubstr("Back door"));
    EXPECT_SOON(outline(stores), HasSubstr("Till, Back door]"));
    // The root starts with three cameras, so one more gives 4, both on the device list row and on
    // the organisation above it.
    EXPECT_EQ(StoreTreeNode::of(rowNamed(stores, "Devicelist"))->info.deviceCount, 4);
    EXPECT_EQ(StoreTreeNode::of(rowNamed(stores, "Harbour Coffee"))->info.deviceCount, 4);
}

TEST_F(Hub, CamerasBoundToAnotherOpenedOrganisationJoinItsListAndCount) {
    signInAndLoad();
    const QModelIndex north = open({"North"}, "Mill Lane").parent();
    const _STORE_ITEM_INFO& store = StoreTreeNode::of(north)->info;
    // The organisation's devices are asked for after its stores; its count settles once they are in.
    EXPECT_SOON(store.devicesLoaded, true);
    // The count is copied because store refers to the live node, whose count changes once the
    // camera is bound.
    const int countBefore = store.deviceCount;
    const QString camera = QString::fromStdString(demo::lanCameraMac(7));

    const Heard<int> finished(&hub, &ZrDataCore::signalBindCameraInfoFinish);
    hub.RequestBindCameraInfo({camera}, store.shortToken, store.userName);
    ASSERT_SOON(finished.all, ElementsAre(std::tuple(0)));
    EXPECT_SOON(outline(stores), HasSubstr("Camera " + camera.toStdString()));
    EXPECT_SOON(StoreTreeNode::of(rowNamed(stores, "North"))->info.deviceCount, countBefore + 1);
    // The picker holds the root organisation's devices, so a camera bound to North must not appear
    // there. This is checked after the waits above, when the binding has taken effect.
    EXPECT_THAT(outline(picker), Not(HasSubstr("Camera ")));
}

TEST_F(Hub, RemovesOwnDevicesAndCancelsShares) {
    signInAndLoad();
    hub.RequestSgRemoveDevice(open({"North", "Mill Lane"}, "Landlord's yard"));
    hub.RequestSgRemoveDevice(rowNamed(stores, "Counter"));
    // Both names are tested in one matcher, so the wait lasts until both rows are gone. The two
    // removals go through the same call but must reach the service as one deletion and one share
    // cancellation.
    EXPECT_SOON(outline(stores), testing::AllOf(Not(HasSubstr("Counter")), Not(HasSubstr("Landlord"))));
    EXPECT_EQ(standIn.requests("/v1/device/delete").size(), 1U);
    EXPECT_EQ(standIn.requests("/v1/device/share/cancel").size(), 1U);
    // The service's notice of the deletion refreshes the other lists.
    EXPECT_SOON(outline(picker), HasSubstr("Devicelist[Entrance, Till]"));
    EXPECT_SOON(outline(follows), "Special focus[Default group[Entrance]]");
}

TEST_F(Hub, TogglesAFollowButNotWhenItsStateIsUnknown) {
    signInAndLoad();
    // The fault answers one query and is then used up, so the order of the two calls matters.
    // Entrance gets the failed query and stays followed, as toggling blindly would drop it; Till
    // gets a real answer and is added.
    standIn.fault("/v1/star/getCameraStar", json({{"body", R"({"code":1})"}, {"status", 200}, {"count", 1}}));
    hub.RequestSgFollowDevice(rowNamed(stores, "Entrance"));
    hub.RequestSgFollowDevice(rowNamed(stores, "Till"));
    EXPECT_SOON(outline(follows), "Special focus[Default group[Entrance, Landlord's yard, Till]]");

    // Till is followed by now, so the same call removes it, while Entrance is removed by the
    // explicit unfollow.
    hub.RequestSgFollowDevice(rowNamed(stores, "Till"));
    hub.RequestSgUnFollowDevice(camera(1));
    EXPECT_SOON(outline(follows), "Special focus[Default group[Landlord's yard]]");
}

TEST_F(Hub, DeletesAPlanOnceAndAgainAfterAFailure) {
    signInAndLoad();
    const Heard<bool> empty(&hub, &ZrDataCore::signalGetPollTask);
    // The index is persistent because it is used again after replies that may have changed the
    // model.
    const QPersistentModelIndex plan = rowNamed(plans, "Main store");
    standIn.fault("/v1/poll/delPollSetting", json({{"body", R"({"code":1})"}, {"status", 200}, {"count", 1}}));
    hub.RequestPollDelPollSetting(plan);
    // This call must send nothing, as the first deletion is still pending. The deleting mark has
    // to be set within the first call, or the wait below could pass before the failure arrives.
    hub.RequestPollDelPollSetting(plan);
    ASSERT_SOON(PollingNode::of(plan)->info.deleting, false);

    hub.RequestPollDelPollSetting(plan);
    hub.RequestPollDelPollSetting(rowNamed(plans, "Branches"));
    EXPECT_SOON(empty.all, ElementsAre(std::tuple(true)));
    EXPECT_EQ(outline(plans), "Loop plan");
    // The pair of calls on Main store sent one request, its retry a second and Branches a third.
    EXPECT_EQ(standIn.requests("/v1/poll/delPollSetting").size(), 3U);
}

TEST_F(Hub, DropsRepliesThatAReloadOrALogOutOvertook) {
    signInAndLoad();
    const auto startEverything = [&] {
        // The stalls come before the requests so that the replies are held back until clearFaults,
        // by which time a reload or sign-out has overtaken them.
        for (const char* path : {kStoreList, kDeviceList, "/v1/poll/*", "/v1/sg/device/list"})
            standIn.fault(path, json({{"stall", true}}));
        hub.RequestStoreList(rowNamed(stores, "North"));
        hub.loadStorageDeviceList(rowNamed(stores, "Devicelist"));
        hub.RequestStoreGetDevChild(rowNamed(picker, "Till"));
        hub.RequestPollGetPollSettingInfo(rowNamed(plans, "Branches"));
        hub.RequestSgDevList(rowNamed(follows, "Default group"));
    };

    // Two reloads within one second: only the second may fill the tree.
    const Heard<QModelIndex> expanded(&hub, &ZrDataCore::signalExpandStoreNode);
    startEverything();
    // Four reloads are repeated while the older requests hang. If the first round's replies were
    // also applied, the store tree would expand more often than the two times checked below.
    for (int reload = 0; reload < 2; ++reload) {
        hub.updateOrganizationTree();
        hub.updateDeviveTree();
        hub.UpdatePoolDeviceTree();
        hub.RequestSgGetGroup();
    }
    standIn.clearFaults();
    ASSERT_SOON(outline(stores), kRootTree);
    ASSERT_SOON(outline(plans), kPlans);
    ASSERT_SOON(outline(follows), kFollowed);
    EXPECT_EQ(expanded.count(), 2U) << "the root, and its children";

    // The rows are looked up by name again, so this second run depends on the trees having been
    // refilled above.
    startEverything();
    hub.RequestStoreListRoot();
    logOut();
    standIn.clearFaults();
    // Each manager answers in order, so the late replies are through when the new ones are.
    signInAndLoad();
    // The new sign-in adds two expansions to the earlier two. A higher count would mean that a
    // reply from the ended sign-in still reached the tree.
    EXPECT_EQ(expanded.count(), 4U);
}

TEST_F(Hub, LogsOutWhenTheServiceHasForgottenTheSession) {
    signInAndLoad();
    // The refusal is a code in the body of a reply with status 200, so the client has to act on
    // the code and not on the HTTP status.
    standIn.fault(kStoreList, json({{"body", R"({"code":34102})"}, {"status", 200}}));
    hub.RequestStoreListRoot();
    EXPECT_SOON(hub.IsLogin(), false);
}

} // namespace
