// A client that fails on request: Crasher FAULT [MODULE_ROOT DUMP_ROOT], the last two for reports without a watchdog.
#include "adapters/crash/ZrCrashDump.h"
#include "src/common/SingleInstance/SingleInstanceGuard.h"

#include <iostream>
#include <thread>
#include <unistd.h>

void writeThroughNull() {
    // Both the pointer and its target are volatile, so the compiler can neither assume the null
    // nor drop the write.
    volatile int* volatile nowhere = nullptr;
    *nowhere = 1;
}

void throwUncaught() {
    throw std::runtime_error("uncaught");
}

void recurseForEver() {
    recurseForEver();
}

int main(int argc, char** argv) {
    // An empty MODULE_ROOT turns the third argument to true; the 2 limits the reports kept.
    if (argc > 3)
        InitLocalCrashDump(argv[2], argv[3], *argv[2] == '\0', 2);
    else
        InitCrashDump();

    const std::string fault = argv[1];
    // Crashes on a second thread, so the report must name the function of a thread other than
    // main.
    if (fault == "writeThroughNull")
        std::thread(writeThroughNull).join();
    if (fault == "throwUncaught")
        throwUncaught();
    if (fault == "recurseForEver")
        recurseForEver();

    // An argument that names no fault serves as the guard's key, held until a signal ends the
    // process.
    if (SingleInstanceGuard guard(argv[1]); guard.TryToRun()) {
        std::cout << "running" << std::endl;
        pause();
    }
    return 0;
}
