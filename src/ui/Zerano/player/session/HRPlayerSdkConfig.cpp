#include "HRPlayerSdkConfig.h"

#include "base/Locked.h"

#include "adapters/host/Folders.h"

HRPlayerSdkConfig& HRPlayerSdkConfig::Instance() {
    static HRPlayerSdkConfig instance;
    return instance;
}

HRPlayerSdkConfig::Values HRPlayerSdkConfig::values() const {
    return zr::copyLocked(m_mutex, m_values);
}

void HRPlayerSdkConfig::setServerEnvIndex(int index) {
    const std::lock_guard lock(m_mutex);
    m_values.serverEnvIndex = index;
}

void HRPlayerSdkConfig::setAccount(PLAYER_ENV_INFO account) {
    const std::lock_guard lock(m_mutex);
    m_values.account = std::move(account);
}

void HRPlayerSdkConfig::setLogLevels(int playerLevel, int transportLevel) {
    const std::lock_guard lock(m_mutex);
    m_values.playerLogLevel = playerLevel;
    m_values.transportLogLevel = transportLevel;
}

std::string GetCertificatePath() {
    return zr::extraCertificateFile();
}

std::string GetCloudIniPath() {
    const int index = HRPlayerSdkConfig::Instance().values().serverEnvIndex;
    const bool staging = index == SERVER_ENV_STAGING || index == SERVER_ENV_STAGING_ABROAD;
    return zr::bundleFolder() / (staging ? "cloud_stg.ini" : "cloud_pro.ini");
}
