#include "PlayerSdk.h"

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
    const bool signedIn = !account.virtualUserName.empty();
    HRPlayerSdkConfig::Instance().setAccount(std::move(account));
    if (signedIn)
        HRSessionRegistry::Instance().GetWebSocketSession();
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
