#include "ZrNetworkManager.h"

#include "Periodic.h"
#include "adapters/host/HostFacts.h"
#include "src/common/ZrJournal/Log.h"
#include "src/net/CRestApi.h"
#include "src/proto/api/EsdApi.pb.h"

#include <QFile>
#include <QRegularExpression>

namespace {

constexpr zr::Logger kLog{"ZrPlayerMaker"};
constexpr std::chrono::milliseconds kLookPeriod{2000};

/// Linux does not rate a network; a default route is the nearest thing to "has internet access".
bool hasDefaultRoute() {
    static const QRegularExpression defaultRoute(QStringLiteral(R"(^\S+\t00000000\t)"),
                                                 QRegularExpression::MultilineOption);
    QFile routes(QStringLiteral("/proc/net/route"));
    return routes.open(QIODevice::ReadOnly) && defaultRoute.match(QString::fromLatin1(routes.readAll())).hasMatch();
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
    instance().start({zr::IsInternetConnected, hasDefaultRoute, serviceTellsTheTime}, kLookPeriod);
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
