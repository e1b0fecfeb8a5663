/*
 * Turns two termination signals into an ordinary call on the event loop. The handler sends one
 * byte through a socket pair, a notifier wakes on the read end, and the bytes are drained and
 * logged before the callback runs. The constructor makes the sockets before it installs the
 * handler, and the destructor puts the old actions back before the sockets close.
 */
#include "StopSignals.h"

#include "src/common/ZrJournal/Log.h"

#include <QSocketNotifier>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <span>
#include <sys/socket.h>

namespace {

constexpr zr::Logger kLog{"Zdesk"};
constexpr std::array kStopSignals = {SIGTERM, SIGHUP};

/// Where the handler writes; -1 while no StopSignals lives.
std::atomic<int> g_writeEnd = -1;
static_assert(std::atomic<int>::is_always_lock_free, "read in a signal handler");

void onStopSignal(int number) {
    // send may change errno, which the interrupted code may be about to read.
    const int savedErrno = errno;
    const auto byte = static_cast<unsigned char>(number);
    // A full socket already holds a request to leave.
    [[maybe_unused]] const ssize_t written = send(g_writeEnd.load(), &byte, 1, MSG_DONTWAIT | MSG_NOSIGNAL);
    errno = savedErrno;
}

/// A signal that the client was started ignoring (nohup, a service manager's setting) stays ignored: whoever started
/// it asked it to live on.
void takeOver(std::span<struct sigaction, kStopSignals.size()> before) {
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (size_t index = 0; index < kStopSignals.size(); ++index) {
        // Only queried at first, so that an ignored signal is not handled even for a moment.
        sigaction(kStopSignals[index], nullptr, &before[index]);
        if (before[index].sa_handler == SIG_IGN)
            kLog.info("signal {} ({}) stays ignored, as the client was started", kStopSignals[index],
                      sigabbrev_np(kStopSignals[index]));
        else
            sigaction(kStopSignals[index], &action, nullptr);
    }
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
    // Must be set before takeOver, since a signal may arrive as soon as the handler stands.
    g_writeEnd = m_writeEnd.get();
    m_notifier = std::make_unique<QSocketNotifier>(m_readEnd.get(), QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { takeSignals(); });
    takeOver(m_before);
}

StopSignals::~StopSignals() {
    // Without a notifier the constructor gave up early, and m_before was never filled from the
    // system.
    if (!m_notifier)
        return;
    // Each signal does again what it did before.
    for (size_t index = 0; index < kStopSignals.size(); ++index)
        sigaction(kStopSignals[index], &m_before[index], nullptr);
    g_writeEnd = -1;
}

void StopSignals::takeSignals() {
    std::array<unsigned char, 16> numbers{};
    ssize_t count = 0;
    // The socket does not block, so recv fails once it is empty and ends the loop. Two SIGTERMs
    // that wait together give two log lines but one call of m_leave.
    while ((count = recv(m_readEnd.get(), numbers.data(), numbers.size(), 0)) > 0) {
        for (ssize_t index = 0; index < count; ++index)
            kLog.info("leaving on signal {} ({})", int(numbers[size_t(index)]), sigabbrev_np(numbers[size_t(index)]));
    }
    m_leave();
}
