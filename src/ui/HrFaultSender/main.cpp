#include "HrFaultSender.h"
#include "adapters/crash/ZrCrashDump.h"
#include "adapters/host/Folders.h"
#include "src/common/SingleInstance/SingleInstanceGuard.h"

#include <QApplication>
#include <iostream>

int main(int argc, char** argv) {
    QStringList errors;
    if (SingleInstanceGuard guard("HrFaultSender"); guard.TryToRun()) {
        StartCrashWatch(zr::GetModuleFolder(), [&](const std::string& message) {
            std::cerr << message << '\n';
            errors << QString::fromStdString(message);
        });
    }

    // Only now, so that the report needs no display and the crashed client never waits for a click.
    if (!errors.isEmpty() && qEnvironmentVariableIsSet("DISPLAY")) {
        QApplication application(argc, argv);
        HrFaultSender().showError(errors.join('\n'));
    }
    return 0;
}
