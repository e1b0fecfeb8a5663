#include "LanCredentials.h"

#include "src/core/ZrLedger/ZrLedger.h"
#include "src/ui/Zerano/models/CoreLog.h"

void LanCredentials::load() {
    const std::lock_guard lock(m_mutex);
    std::vector<_StruQueryLanVerifyInfo> rows;
    m_loaded = DatabaseInstance()->QueryAllLanVerifys(rows);
    if (!m_loaded)
        kLog.error("QueryAllLanVerifys fail");
    for (const _StruQueryLanVerifyInfo& row : rows)
        m_byDevice.try_emplace(row.device_id,
                               LanCredential{row.device_id, row.verify_name, row.verify_password, row.key3});
}

void LanCredentials::save() const {
    const std::lock_guard lock(m_mutex);
    if (!m_loaded)
        return;
    std::vector<_StruQueryLanVerifyInfo> rows;
    for (const auto& [key, credential] : m_byDevice)
        rows.push_back({key, credential.userName, credential.password, credential.key3});
    if (!DatabaseInstance()->ReplaceLanVerifys(rows))
        kLog.error("ReplaceLanVerifys fail");
}

void LanCredentials::remember(const LanCredential& credential) {
    const std::lock_guard lock(m_mutex);
    m_byDevice[credential.deviceKey] = credential;
}

void LanCredentials::forget(const std::string& deviceKey) {
    const std::lock_guard lock(m_mutex);
    m_byDevice.erase(deviceKey);
}

std::optional<LanCredential> LanCredentials::find(const std::string& deviceKey) const {
    const std::lock_guard lock(m_mutex);
    const auto found = m_byDevice.find(deviceKey);
    return found == m_byDevice.end() ? std::nullopt : std::optional(found->second);
}
