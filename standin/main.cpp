#include "Modules.h"
#include "base/Json.h"
#include "standin/business/Business.h"
#include "standin/business/Demo.h"
#include "standin/business/DemoRecords.h"
#include "standin/frame/ClientFiles.h"
#include "standin/frame/WebServer.h"

#include <csignal>
#include <iostream>

namespace {

using namespace standin;

/// Blocks the stop signals in this thread and in all that it starts, so that wait() alone receives them.
class StopSignals {
public:
    StopSignals() {
        sigemptyset(&m_signals);
        for (const int number : {SIGINT, SIGTERM, SIGHUP})
            sigaddset(&m_signals, number);
        pthread_sigmask(SIG_BLOCK, &m_signals, nullptr);
        std::signal(SIGPIPE, SIG_IGN);
    }

    void wait() const {
        int number = 0;
        sigwait(&m_signals, &number);
    }

private:
    sigset_t m_signals{};
};

void serve(const Options& options) {
    const StopSignals stopSignals;
    copyDefaultConfiguration(options.clientDir);
    const Certificates certificates = Certificates::prepare(options.stateDir / "tls", options.address);
    Records records = demoRecords(options.cameras);
    records.carryOverTokens(options.stateDir / "tokens");
    Business business(std::move(records));
    Control control;
    RequestLog log(control);
    WebServer server(options, certificates, control, log);
    Endpoints endpoints = defaultEndpoints(options, server.url());

    Context context{options, certificates, business, endpoints, server.routes(), control, log};
    const Modules modules(context);
    writeClientFiles(context);
    control.start(options.stateDir);
    server.start();
    std::cout << "Sign in as " << demo::kUsername << " with the password " << demo::kPassword << "\n"
              << "ZDESK_CONFIG_DIR=" << options.clientDir.string() << "\n"
              << "Ready at " << server.url() << std::endl;

    stopSignals.wait();
    control.stop();
    server.stop();
}

void steer(const Options& options) {
    const Json::Value arguments = zr::parseJsonObject(options.command.size() > 1 ? options.command[1] : "{}");
    if (arguments.isNull() || options.command.size() > 2)
        throw std::invalid_argument("a command takes one JSON object");
    std::cout << Control::call(options.stateDir, options.command.front(), arguments).toStyledString();
}

} // namespace

int main(int argc, char** argv) {
    try {
        const Options options = Options::parse({argv + 1, argv + argc});
        if (options.command.empty())
            serve(options);
        else
            steer(options);
        return 0;
    } catch (const std::invalid_argument& error) {
        std::cerr << "ZrStandIn: " << error.what() << "\n\n" << Options::usage();
        return 2;
    } catch (const std::exception& error) {
        std::cerr << "ZrStandIn: " << error.what() << '\n';
        return 1;
    }
}
