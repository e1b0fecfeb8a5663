#include "ZrNetworkManager.h"

#include "Periodic.h"
#include "adapters/host/HostFacts.h"
#include "src/common/ZrJournal/Log.h"
#include "src/core/ZrSettingsHub/HostConfig.h"
#include "src/net/CRestApi.h"
#include "src/proto/api/EsdApi.pb.h"

#include <QUrl>

#include <atomic>

namespace {

constexpr zr::Logger kLog{"ZrPlayerMaker"};
constexpr std::chrono::milliseconds kLookPeriod{2000};

/// Linux does not rate a network; a default route is the nearest thing to "has internet access".
bool hasDefaultRoute() {
    const std::optional<bool> found = zr::HasDefaultRoute();
    if (!found) {
        // The system's view of the network is missing; told once, as the look repeats every pass.
        static std::atomic_flag told;
        if (!told.test_and_set())
            kLog.error("ZrNetworkManager CoCreateInstance fail,hr:{}", errno);
    }
    return found.value_or(false);
}

/// Loopback is a network only for a service on this machine, such as one that stands in for the cloud.
bool hasNetwork() {
    thread_local std::string lookedUp;
    thread_local bool serviceIsLocal = false;
    const std::string host = QUrl(QString::fromUtf8(zr::GetHostUrl(zr::HOST_TYPE_ESD))).host().toStdString();
    if (host != lookedUp)
        serviceIsLocal = zr::IsLoopbackHost(lookedUp = host);
    return zr::IsInternetConnected(serviceIsLocal);
}

bool serviceTellsTheTime() {
    iot::api::GetUtcTimeResp response;
    return CRestApi::GetInstance().GetUtcTime(response) == 0;
}

} // namespace

ZrNetworkManager& ZrNetworkManager::instance() {
    static ZrNetworkManager watcher;
    return watcher;
}

int ZrNetworkManager::InitializeObject() {
    instance().start({hasNetwork, hasDefaultRoute, serviceTellsTheTime}, kLookPeriod);
    return 0;
}

int ZrNetworkManager::UnInitializeObject() {
    instance().stop();
    return 0;
}

void ZrNetworkManager::start(Probes probes, std::chrono::milliseconds period) {
    stop();
    m_worker = std::jthread([this, probes = std::move(probes), period](const std::stop_token& stop) {
        do
            look(probes);
        while (zr::sleepUnlessStopped(stop, period));
    });
}

void ZrNetworkManager::look(const Probes& probes) {
    const bool internet = probes.systemSeesInternet() || probes.serviceAnswers();
    if (m_connectToInternet.exchange(internet) != internet)
        kLog.info("ConnectToInternet Change:{:d}", internet);

    const bool network = probes.hasNetwork();
    if (m_connect.exchange(network) != network)
        kLog.info("Connect Change:{:d}", network);
}
