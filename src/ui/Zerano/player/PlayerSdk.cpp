/*
 * Passes process-wide settings and session shutdown on to two singletons: the configuration keeps
 * log levels, environment and account, while the registry holds the device sessions and the
 * websocket session. The environment is stored before the transport starts, and the account before
 * the websocket session is asked for.
 */
#include "PlayerSdk.h"

#include "PlayerLog.h"
#include "engine/boxwriterhub/Mp4MuxProxy.h"

#include "src/ui/Zerano/player/session/HRPlayerSdkConfig.h"
#include "src/ui/Zerano/player/session/HRSessionRegistry.h"
#include "src/ui/Zerano/player/session/TransportStartup.h"

namespace zr {

void SetPlayerLogLevel(int playerLevel, int transportLevel) {
    HRPlayerSdkConfig::Instance().setLogLevels(playerLevel, transportLevel);
}

void InitializePlayerSDK(int serverEnvIndex) {
    HRPlayerSdkConfig::Instance().setServerEnvIndex(serverEnvIndex);
    startStreamTransport();
}

void InitializePlayerEnv(PLAYER_ENV_INFO account) {
    // Must be read before the move below, which leaves the account's strings in an unspecified
    // state. An empty virtual user name still stores the account but opens no session.
    const bool signedIn = !account.virtualUserName.empty();
    HRPlayerSdkConfig::Instance().setAccount(std::move(account));
    if (signedIn)
        HRSessionRegistry::Instance().GetWebSocketSession();
}

void CompleteInterruptedRecordings(const std::filesystem::path& folder) {
    const trb::InterruptedFiles files = trb::KX_mp4mux_complete_interrupted(folder);
    for (const auto& file : files.completed)
        kLog.warn("Completed the interrupted recording {}", file.string());
    for (const auto& file : files.lost)
        kLog.error("Could not complete the interrupted recording {}", file.string());
}

void UnInitializePlayerSDK() {
    HRSessionRegistry::Instance().DisconnectAll();
    HRSessionRegistry::Instance().EndWebSocketSession();
}

int DisconnectAllSessions() {
    HRSessionRegistry::Instance().DisconnectAll();
    return 0;
}

int DisconnectSession(const std::string& sessionKey) {
    HRSessionRegistry::Instance().DisconnectSession(sessionKey);
    return 0;
}

} // namespace zr
