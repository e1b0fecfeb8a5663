#pragma once

#include "src/ui/Zerano/player/PlayerSdk.h"

#include <mutex>
#include <string>

/// What the application has told the player front end. Thread-safe.
class HRPlayerSdkConfig {
public:
    struct Values {
        int serverEnvIndex = SERVER_ENV_PRODUCTION;
        PLAYER_ENV_INFO account;
        int playerLogLevel = 0;
        int transportLogLevel = 0;
    };

    static HRPlayerSdkConfig& Instance();

    Values values() const;
    void setServerEnvIndex(int index);
    void setAccount(PLAYER_ENV_INFO account);
    void setLogLevels(int playerLevel, int transportLevel);

private:
    mutable std::mutex m_mutex;
    Values m_values;
};

std::string GetCertificatePath();
/// The service bundle's file for the current environment.
std::string GetCloudIniPath();
