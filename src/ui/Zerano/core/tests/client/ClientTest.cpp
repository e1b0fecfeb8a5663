#include "ClientTest.h"

#include "adapters/host/Folders.h"
#include "base/Files.h"
#include "src/core/ZrLedger/ZrLedger.h"
#include "src/core/ZrSettingsHub/CurlPool.h"
#include "src/net/UserSession.h"
#include "src/ui/Zerano/core/lan/MgrLanDevice.h"
#include "src/ui/Zerano/core/requests/MgrDevThumbnail.h"

#include <QTreeView>

namespace test {
namespace {

constexpr int kLogEverything = 0;

void expectNoneLogged(const std::vector<std::string>& secrets) {
    size_t logged = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(zr::GetLogFolder())) {
        const std::string log = entry.is_regular_file() ? zr::readFile(entry.path()).value() : "";
        logged += log.size();
        for (const std::string& secret : secrets) {
            // An empty secret would be found at position 0 of any log, so it is skipped. On a hit
            // the message starts after the last newline before it, or at 0 when there is none, as
            // npos + 1 wraps round.
            const size_t at = secret.empty() ? std::string::npos : log.find(secret);
            EXPECT_EQ(at, std::string::npos) << log.substr(log.rfind('\n', at) + 1, 300);
        }
    }
    // With nothing logged, the search above would pass without having checked anything.
    EXPECT_GT(logged, 0U);
}

} // namespace

Client::Client(const Command& standInArguments, ZrDataCore::LanDiscovery discovery) : standIn(standInArguments) {
    const Json::Value store = standIn.control("store", json({{"id", demo::kRootStore}}));
    const Json::Value shared = standIn.device(demo::kSharedCamera);
    secrets = {demo::kPassword,           demo::kLanPassword,         store["password"].asString(),
               store["token"].asString(), shared["token"].asString(), shared["shareToken"].asString()};

    InitializeCurl();
    ZrLedger& database = *DatabaseInstance();
    database.CreateUserTable();
    database.CreateAlarmMsgTable();
    database.CreateHistoryTable();
    database.CreateLanVerifyTable();
    ZrDataCore::InitializePlayerSDK(kLogEverything, kLogEverything);
    core.Initialize();
    hub.Initialize(discovery);
    wire();
}

void Client::wire() {
    // The lambdas capture this, while the hub and the core are not owned by Client. With m_wiring
    // as their context, these connections end with it.
    QObject::connect(&hub, &ZrDataCore::signalLoginFinish, &m_wiring, [this] {
        hub.RegisterAlarmMsgCallBack();
        hub.RegisterCameraActionCallBack();
        core.UpdateWebsocketCallBack();
    });
    QObject::connect(&core, &ZrCore::signalLogout, &m_wiring, [this] { hub.RequestLogout(); });
    QObject::connect(&core, &ZrCore::signalAddHistoryRecord, &hub, &ZrDataCore::slotAddHistoryRecord);
    QObject::connect(&core, &ZrCore::signalAppendLanVerify, &hub, &ZrDataCore::slotAppendLanVerify);
    QObject::connect(&core, &ZrCore::signalAddGbDeviceThumbnail, hub.GetMgrDevThumbnail(),
                     &MgrDevThumbnail::RequestAddGbThumbnail);
    QObject::connect(hub.GetMgrLanDevice(), &MgrLanDevice::signalDeviceOffline, &core, &ZrCore::HandleLanCameraOffline);
}

Client::~Client() {
    // Faults are lifted first, so that a stalled reply does not hold up the shutdown. The logs are
    // read last, to include what the shutdown writes.
    standIn.clearFaults();
    shutDown();
    expectNoneLogged(secrets);
}

void Client::shutDown() {
    // A test may shut down by itself; the destructor's second call then does nothing. The order
    // below reverses that of the constructor.
    if (!std::exchange(m_running, false))
        return;
    hub.SetExiting();
    hub.UnInitialize();
    core.UnIntialize();
    UnInitializeCurl();
}

void Client::signIn(const QString& username, const QString& password) {
    hub.RequestUserLogin(username, password);
    ASSERT_SOON(hub.IsLogin(), true);
    ASSERT_SOON(standIn.control("relay")["listeners"].asInt(), 1);
    // These exist only after a sign-in, so each one adds its own. A failed wait above leaves the
    // function before this line, but the calling test goes on.
    secrets.insert(secrets.end(), {zr::GetDecryptedUserToken(), zr::GetDecryptedProductSecret()});
}

void Client::logOut() {
    core.RequestLogout();
    ASSERT_SOON(hub.IsLogin(), false);
    // Without this wait, a signIn() that follows could take the old listener for its own.
    ASSERT_SOON(standIn.control("relay")["listeners"].asInt(), 0);
}

QAbstractItemModel& Client::model(void (ZrDataCore::*bind)(QAbstractItemView*) const) const {
    // The view serves only to receive the model. It does not own it, so the reference outlives the
    // view.
    QTreeView view;
    (hub.*bind)(&view);
    watch(*view.model());
    return *view.model();
}

Json::Value Client::awaitRequests(const std::string& path, unsigned count) const {
    // Not ASSERT_SOON, which needs a function that returns void. After a timeout the test is
    // marked as failed and the caller gets what there is, perhaps fewer than `count`.
    EXPECT_SOON(standIn.requests(path).size(), testing::Ge(count)) << path;
    return standIn.requests(path);
}

} // namespace test
