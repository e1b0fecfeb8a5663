/*
 * Holds the latest setting for each id in a map behind a mutex and hands out copies, so no caller
 * keeps a reference into the map after the lock is gone. A component that appears later is brought
 * up to date by replaying the kept settings into it.
 */
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <span>

#include "engine/include/QM2Setting.h"

/// Keeps settings for components that do not exist yet. Any thread.
class SettingStore {
public:
    SettingStore(std::initializer_list<QM2Setting> defaults = {}) {
        for (const QM2Setting& setting : defaults)
            keep(setting);
    }

    void keep(const QM2Setting& setting) {
        const std::lock_guard lock(m_mutex);
        m_settings.insert_or_assign(setting.id(), setting);
    }

    void forget(QM2ConfigId id) {
        const std::lock_guard lock(m_mutex);
        m_settings.erase(id);
    }

    std::optional<QM2Setting> find(QM2ConfigId id) const {
        const std::lock_guard lock(m_mutex);
        const auto found = m_settings.find(id);
        if (found == m_settings.end())
            return std::nullopt;
        return found->second;
    }

    // type_identity_t keeps the fallback out of deduction, so the key alone fixes T.
    template <class T>
    T value(QM2Key<T> key, std::type_identity_t<T> fallback = {}) const {
        const auto setting = find(key);
        return setting ? setting->get(key) : fallback;
    }

    /// Hands `apply` those of `ids` that are kept, in that order.
    template <class Apply>
    void replay(std::span<const QM2ConfigId> ids, Apply apply) const {
        // The lock is held for each lookup but not around apply(), which may therefore use the
        // store itself.
        for (const QM2ConfigId id : ids) {
            if (const auto setting = find(id))
                apply(*setting);
        }
    }

private:
    mutable std::mutex m_mutex;
    std::map<QM2ConfigId, QM2Setting> m_settings;
};
