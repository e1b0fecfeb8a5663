#include "StopSignals.h"

#include "src/common/ZrJournal/Log.h"

#include <QSocketNotifier>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/socket.h>

namespace {

constexpr zr::Logger kLog{"Zdesk"};
constexpr std::array kStopSignals = {SIGTERM, SIGHUP};

/// Where the handler writes; -1 while no StopSignals lives.
std::atomic<int> g_writeEnd = -1;
static_assert(std::atomic<int>::is_always_lock_free, "read in a signal handler");

void onStopSignal(int number) {
    const int savedErrno = errno;
    const auto byte = static_cast<unsigned char>(number);
    // A full socket already holds a request to leave.
    [[maybe_unused]] const ssize_t written = send(g_writeEnd.load(), &byte, 1, MSG_DONTWAIT | MSG_NOSIGNAL);
    errno = savedErrno;
}

void setAction(void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (const int number : kStopSignals)
        sigaction(number, &action, nullptr);
}

} // namespace

StopSignals::StopSignals(std::function<void()> leave) : m_leave(std::move(leave)) {
    std::array<int, 2> ends{};
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, ends.data()) != 0) {
        kLog.error("no socket for the stop signals, which end the client at once: {}", std::strerror(errno));
        return;
    }
    m_readEnd.reset(ends[0]);
    m_writeEnd.reset(ends[1]);
    g_writeEnd = m_writeEnd.get();
    m_notifier = std::make_unique<QSocketNotifier>(m_readEnd.get(), QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { takeSignals(); });
    setAction(onStopSignal);
}

StopSignals::~StopSignals() {
    if (!m_notifier)
        return;
    // Each signal ends the process again, as it would have before.
    setAction(SIG_DFL);
    g_writeEnd = -1;
}

void StopSignals::takeSignals() {
    std::array<unsigned char, 16> numbers{};
    ssize_t count = 0;
    while ((count = recv(m_readEnd.get(), numbers.data(), numbers.size(), 0)) > 0) {
        for (ssize_t index = 0; index < count; ++index)
            kLog.info("leaving on signal {} ({})", int(numbers[size_t(index)]), sigabbrev_np(numbers[size_t(index)]));
    }
    m_leave();
}
