#include "LanCredentials.h"

#include "src/core/ZrLedger/ZrLedger.h"
#include "src/ui/Zerano/models/CoreLog.h"

void LanCredentials::load() {
    const std::lock_guard lock(m_mutex);
    std::vector<_StruQueryLanVerifyInfo> rows;
    if (!DatabaseInstance()->QueryAllLanVerifys(rows))
        kLog.error("QueryAllLanVerifys fail");
    for (const _StruQueryLanVerifyInfo& row : rows) {
        // Secrets that did not open, as under a key file that cannot be read now, come back empty: a camera would
        // turn them down and they would be forgotten, and the stored row with them.
        if (row.verify_name.empty() && row.verify_password.empty())
            continue;
        m_byDevice.try_emplace(row.device_id,
                               LanCredential{row.device_id, row.verify_name, row.verify_password, row.key3});
    }
}

void LanCredentials::save() {
    const std::lock_guard lock(m_mutex);
    if (m_changed.empty())
        return;
    std::vector<_StruQueryLanVerifyInfo> rows;
    for (const std::string& key : m_changed) {
        if (const auto found = m_byDevice.find(key); found != m_byDevice.end())
            rows.push_back({key, found->second.userName, found->second.password, found->second.key3});
    }
    if (DatabaseInstance()->ChangeLanVerifys({m_changed.begin(), m_changed.end()}, rows))
        m_changed.clear();
    else
        kLog.error("ChangeLanVerifys fail");
}

void LanCredentials::remember(const LanCredential& credential) {
    const std::lock_guard lock(m_mutex);
    m_byDevice[credential.deviceKey] = credential;
    m_changed.insert(credential.deviceKey);
}

void LanCredentials::forget(const std::string& deviceKey) {
    const std::lock_guard lock(m_mutex);
    m_byDevice.erase(deviceKey);
    m_changed.insert(deviceKey);
}

std::optional<LanCredential> LanCredentials::find(const std::string& deviceKey) const {
    const std::lock_guard lock(m_mutex);
    const auto found = m_byDevice.find(deviceKey);
    return found == m_byDevice.end() ? std::nullopt : std::optional(found->second);
}
