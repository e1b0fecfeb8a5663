// What two connected transports cost while nothing is sent: their checks, keep-alives and timers only.
#include "flowrelay/p2p/base/Log.h"
#include "flowrelay/p2p/tests/support/Endpoint.h"
#include "tests/support/Environment.h"
#include "tests/support/Network.h"
#include "tests/support/Wait.h"

#include <chrono>
#include <cstdio>
#include <sys/resource.h>
#include <thread>

namespace {

constexpr auto kIdleTime = std::chrono::seconds(10);
constexpr double kAllowedPercent = 1.0;

// User and system time are summed over the whole process, so the figure covers both endpoints,
// their threads and the little that the waiting thread itself uses.
double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

} // namespace

int main() {
    test::isolateEnvironment();
    test::enterPrivateNetwork();
    TRBP2P::setLogLevel(TRBBase::logWarn);
    test::NetworkHost peer;
    peer.connect("ab", "10.9.0.2/24", nullptr, "10.9.0.1/24");
    test::Endpoint a(nullptr, {}, {}, {});
    test::Endpoint b(&peer, {}, {}, {});
    a.pairWith(b);
    a.start();
    b.start();
    // Both directions have to be writable first, or the span would measure the connecting instead
    // of the idling. On a timeout no figure is printed, and the exit code is 1.
    if (!test::waitUntil([&] { return a.transport().writable() && b.transport().writable(); })) {
        std::fprintf(stderr, "the transports did not connect\n");
        return 1;
    }
    // Let the checks settle before measuring the steady state.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const double before = cpuSeconds();
    std::this_thread::sleep_for(kIdleTime);
    // CPU seconds over wall seconds: 0.05 s used in a span of 10 s gives 0.5. One figure stands
    // for the two transports together, so the limit of 1.0 is for the pair.
    const double percent = (cpuSeconds() - before) / std::chrono::duration<double>(kIdleTime).count() * 100;
    std::printf(R"({"key":"p2p-idle","measure":"two idle connected P2P transports, %% of a core","value":%.3f,)"
                R"("at_most":%g})"
                "\n",
                percent, kAllowedPercent);
}
