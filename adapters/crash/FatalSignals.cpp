/*
 * Catches fatal signals, describes the fault in a WatchDogDumpInfo and passes it to the installed
 * filter, then lets the process end by the same signal. installCrashFilter() gathers the program's
 * name in advance, which leaves the handler less to do. Filters that need a child process use
 * forkFromCrash().
 */
#include "FatalSignals.h"

#include "adapters/host/Folders.h"
#include "base/Files.h"

#include <atomic>
#include <csignal>
#include <ucontext.h>

namespace {

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP, SIGABRT};

CrashFilter installedFilter;
WatchDogDumpInfo self;
/// Lets the handler run after the main thread's own stack has overflowed.
char alternateStack[256 * 1024];

bool isBeingDebugged() {
    // A status that cannot be read counts as being debugged.
    return zr::readFile("/proc/self/status").value_or("").find("TracerPid:\t0\n") == std::string::npos;
}

void restoreDefaultActions() {
    for (const int number : kFatalSignals)
        std::signal(number, SIG_DFL);
}

void onFatalSignal(int number, siginfo_t* details, void* context) {
    static std::atomic_flag reporting;
    while (reporting.test_and_set())
        pause(); // until the thread that came first ends the process

    WatchDogDumpInfo info = self;
    info.processId = getpid();
    info.threadId = gettid();
    info.signal = number;
    info.signalCode = details->si_code;
    // Positive codes come from the kernel. For a signal sent by a process, as abort() does,
    // si_addr holds no address, so 0 is reported.
    info.faultAddress = details->si_code > 0 ? reinterpret_cast<std::uintptr_t>(details->si_addr) : 0;
    installedFilter(info, reinterpret_cast<const void*>(static_cast<ucontext_t*>(context)->uc_mcontext.gregs[REG_RIP]));

    restoreDefaultActions();
    // The signal is blocked while the handler runs, so it takes its default action on return.
    std::raise(number);
}

} // namespace

void installCrashFilter(CrashFilter filter) {
    // Set before the handlers, which call it without a test.
    installedFilter = filter;
    zr::GetExeFileName().copy(self.exeName, sizeof self.exeName - 1);

    const stack_t stack{.ss_sp = alternateStack, .ss_flags = 0, .ss_size = sizeof alternateStack};
    sigaltstack(&stack, nullptr);

    struct sigaction action {};
    action.sa_sigaction = onFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    for (const int number : kFatalSignals)
        sigaddset(&action.sa_mask, number); // so that a fault in the handler ends the process at once
    for (const int number : kFatalSignals) {
        if (number != SIGABRT || !isBeingDebugged())
            sigaction(number, &action, nullptr);
    }
}

pid_t forkFromCrash() {
    const pid_t child = _Fork();
    if (child == 0) {
        // A fault in the child would otherwise enter onFatalSignal(), find the copied flag set and
        // pause forever.
        restoreDefaultActions();
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
    }
    return child;
}
