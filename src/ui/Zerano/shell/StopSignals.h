#pragma once

#include "base/UniqueFd.h"

#include <array>
#include <csignal>
#include <functional>
#include <memory>

class QSocketNotifier;

/// Lets the desktop end the client as the user would: SIGTERM (a logout, a service manager's stop) and SIGHUP (a
/// closed terminal) run `leave` on the GUI thread, which takes the window's own way out, so that recordings and
/// downloads are closed whole. The handler only writes the signal's number to a socket that the event loop watches;
/// everything else happens there. The crash handler's signals are left to it.
///
/// One at a time, made and destroyed on the GUI thread while the application object lives. Signals that come while it
/// lives but the event loop no longer runs are taken and dropped, so that the shut-down under way goes on to its end.
/// A signal that the client was started ignoring (as under nohup) stays ignored; at the end each signal gets back what
/// it had before. Without a socket (no descriptor left) it logs so and leaves the signals as they were.
class StopSignals {
public:
    explicit StopSignals(std::function<void()> leave);
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

private:
    void takeSignals();

    std::function<void()> m_leave;
    zr::UniqueFd m_readEnd;
    zr::UniqueFd m_writeEnd;
    std::unique_ptr<QSocketNotifier> m_notifier;
    /// What SIGTERM and SIGHUP, in this order, did before.
    std::array<struct sigaction, 2> m_before{};
};
