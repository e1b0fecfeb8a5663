// The P2P path's two budgets: a camera's 2 Mbit/s stream through the pseudo-TCP engine on a simulated link with a
// 20 ms round trip and 1% loss, as the lag of the reader behind the camera; and the CPU that an idle client costs.
#include "flowrelay/p2p/base/Log.h"
#include "flowrelay/p2p/tests/support/SimulatedLink.h"
#include "flowrelay/p2p/tunnel/client/P2PInterface.h"
#include "tests/support/Environment.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <sys/resource.h>
#include <thread>

namespace {

constexpr std::uint32_t kBitsPerSecond = 2'000'000;
constexpr std::uint32_t kTickMs = 20; // the camera writes a frame's worth every tick
constexpr std::uint64_t kStreamMs = 120'000;
constexpr double kMostLagMs = 500;
constexpr double kMostIdlePercent = 1;
constexpr auto kIdleFor = std::chrono::seconds(10);

double streamLagMs() {
    test::LinkConditions conditions;
    conditions.delayMs = 10;
    conditions.loss = 0.01;
    test::SimulatedLink link(conditions, 5);
    test::TcpEnd camera(link, 0, 1);
    test::TcpEnd client(link, 1, 1);
    camera.tcp().connect();
    camera.reschedule();
    link.runUntil([&] { return camera.open() && client.open(); }, 20000);

    const std::size_t perTick = kBitsPerSecond / 8 * kTickMs / 1000;
    std::vector<std::uint8_t> frame(perTick, 0x47);
    std::vector<std::uint8_t> sink(65536);
    std::size_t produced = 0;
    std::size_t queued = 0; // produced but not yet taken by the engine
    std::size_t consumed = 0;
    double worstLag = 0;
    std::uint64_t nextTick = link.elapsedMs();
    const std::uint64_t end = link.elapsedMs() + kStreamMs;
    link.runUntil([&] { return link.elapsedMs() >= end; }, end + 1,
                  [&]() -> std::optional<std::uint64_t> {
                      if (link.elapsedMs() >= nextTick) {
                          produced += perTick;
                          queued += perTick;
                          nextTick += kTickMs;
                      }
                      while (queued > 0) {
                          const int sent = camera.tcp().send(frame.data(), std::min(queued, frame.size()));
                          camera.reschedule();
                          if (sent <= 0)
                              break;
                          queued -= static_cast<std::size_t>(sent);
                      }
                      for (int got; (got = client.tcp().recv(sink.data(), sink.size())) > 0;)
                          consumed += static_cast<std::size_t>(got);
                      client.reschedule();
                      // How long ago the camera produced the oldest byte that the client still waits for.
                      const double behindBytes = static_cast<double>(produced - consumed);
                      worstLag = std::max(worstLag, behindBytes * 8 * 1000 / kBitsPerSecond - kTickMs);
                      return nextTick;
                  });
    return worstLag;
}

double idleClientPercent() {
    TRBP2P::clientSlot slot = nullptr;
    TRBP2P::initLog(); // as the stream transport does; the figures alone on standard output
    TRBP2P::setLogLevel(TRBBase::logFatal);
    TRBP2P::createP2PClient(&slot, 32);
    TRBP2P::initP2PClient(&slot, "", 0, "", 0);
    TRBP2P::startP2PClient(&slot);
    auto cpu = [] {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return usage.ru_utime.tv_sec * 1e6 + usage.ru_utime.tv_usec + usage.ru_stime.tv_sec * 1e6 +
               usage.ru_stime.tv_usec;
    };
    const double before = cpu();
    std::this_thread::sleep_for(kIdleFor); // the measured span itself
    const double used = cpu() - before;
    TRBP2P::stopP2PClient(&slot, 1);
    TRBP2P::destroyP2PClient(&slot);
    return used / std::chrono::duration_cast<std::chrono::microseconds>(kIdleFor).count() * 100;
}

} // namespace

int main() {
    test::isolateEnvironment();
    std::printf(R"({"key":"p2p_stream_lag_ms","measure":"2 Mbit/s over pseudo-TCP, 20 ms round trip, 1%% loss: )"
                R"(worst lag of the reader","value":%.0f,"at_most":%g})"
                "\n",
                streamLagMs(), kMostLagMs);
    std::printf(R"({"key":"p2p_idle_client_cpu_percent","measure":"an idle P2P client, CPU of one core",)"
                R"("value":%.2f,"at_most":%g})"
                "\n",
                idleClientPercent(), kMostIdlePercent);
}
