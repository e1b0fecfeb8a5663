#include "adapters/crash/ZrCrashDump.h"
#include "adapters/host/Folders.h"
#include "adapters/host/Memory.h"
#include "src/common/SingleInstance/SingleInstanceGuard.h"
#include "src/core/ZrLedger/ZrLedger.h"
#include "src/core/ZrSettingsHub/CurlPool.h"
#include "src/core/ZrSettingsHub/LocalConfig.h"
#include "src/net/http/HttpClient.h"
#include "src/ui/Zerano/core/ZrCore.h"
#include "src/ui/Zerano/core/ZrDataCore.h"
#include "src/ui/Zerano/settings/manager/MgrPcSetting.h"
#include "src/ui/Zerano/shell/StopSignals.h"
#include "src/ui/Zerano/shell/Zerano.h"
#include "src/ui/Zerano/shell/ZrApplication.h"

#include <QThreadPool>

#include <thread>

namespace {

/// Outlives everything that may borrow a handle from the HTTP pool.
struct HttpLibrary {
    HttpLibrary() { InitializeCurl(); }
    ~HttpLibrary() { UnInitializeCurl(); }
};

/// The client runs without its memory when any of this fails.
void prepareDatabase() {
    ZrLedger* database = DatabaseInstance();
    database->CreateUserTable();
    database->CreateAlarmMsgTable();
    database->CreateHistoryTable();
    database->CreateLanVerifyTable();
    database->DeleteAlarmInfoOver7Days();
    database->DeleteInvalideAlarmData();
    database->DeleteInvalideHistoryData();
    database->DeleteInvalideLanVerifysData();
}

void startCore() {
    ZrCore::Instance()->Initialize();
    ZrDataCore::Instance()->Initialize();
    MgrPcSetting::instance()->Start();
}

/// Comes before the main window's end, because the players draw into its tiles.
void stopCore() {
    ZrDataCore::Instance()->SetExiting();
    zr::HttpClient::AbortAll();
    // Alarms in progress finish on their own threads.
    while (!ZrDataCore::Instance()->IsAlarmIdle())
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    MgrPcSetting::instance()->Stop();
    ZrDataCore::Instance()->UnInitialize();
    ZrCore::Instance()->UnIntialize();
    QThreadPool::globalInstance()->waitForDone();
}

} // namespace

int main(int argc, char* argv[]) {
    zr::ReturnFreedMemoryToTheSystem(); // before any thread: tiles open and close players all day
    const HttpLibrary http;
    zr::GetLogFolder();
    InitCrashDump();

    QApplication::setAttribute(
        Qt::AA_ShareOpenGLContexts); // The browser engine insists, and is loaded too late to ask.
    ZrApplication application(argc, argv);
    SingleInstanceGuard guard("Zerano");
    if (!guard.TryToRun())
        return 0;

    prepareDatabase();
    startCore();
    application.InitializeConnect();

    // The window shows itself when the update check has ended.
    Zerano window;
    // The desktop's stop leaves as the window's Confirm does, with the recordings whole.
    const StopSignals stopSignals([&window] { window.close(); });
    emit ZrDataCore::Instance()->signalCheckUpdate();
    const int status = QApplication::exec();

    stopCore();
    localConfigInstance()->SaveJsonFile();
    return status;
}
