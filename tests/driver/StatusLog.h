/*
 * Collects what a player reports and answers questions about it under one mutex. The callback
 * appends each status, and the queries return copies, so their results stay valid while more
 * reports come in. Most of them build on all(), which does the locking for them.
 */
#pragma once

#include "engine/include/QM2Status.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <vector>

namespace test {

/// Everything that a player has reported. Any thread.
class StatusLog {
public:
    /// The log must outlive the player that is given this.
    QM2StatusCallback callback() {
        return [this](const QM2PlayerCallbackData& status) {
            const std::lock_guard lock(m_mutex);
            m_statuses.push_back(status);
        };
    }

    std::vector<QM2PlayerCallbackData> all(uint32_t status) const {
        const std::lock_guard lock(m_mutex);
        std::vector<QM2PlayerCallbackData> found = m_statuses;
        std::erase_if(found, [&](const auto& each) { return each.dwStatus != status; });
        return found;
    }

    std::optional<QM2PlayerCallbackData> last(uint32_t status) const {
        // The mutex must not be held here, as all() locks it and a std::mutex cannot be locked
        // twice by one thread.
        const auto found = all(status);
        return found.empty() ? std::nullopt : std::optional(found.back());
    }

    bool saw(uint32_t status) const { return last(status).has_value(); }

    /// The codes of the messages, in order.
    std::vector<uint32_t> messages() const {
        std::vector<uint32_t> codes;
        for (const auto& message : all(QM2_STATE_PLAYER_MESSAGE))
            codes.push_back(message.dwParam1);
        return codes;
    }

    bool sawMessage(uint32_t code) const { return std::ranges::count(messages(), code) > 0; }

    /// The states that the player went through, without repeats.
    std::vector<uint32_t> states() const {
        const std::lock_guard lock(m_mutex);
        std::vector<uint32_t> states;
        for (const auto& each : m_statuses) {
            // Codes above the opening state are not states and are skipped. Only neighbouring
            // repeats are dropped, so A, A, B, A becomes A, B, A.
            if (each.dwStatus <= QM2_STATE_PLAYER_OPENING && (states.empty() || states.back() != each.dwStatus))
                states.push_back(each.dwStatus);
        }
        return states;
    }

    // Lets a test reuse the player: saw() and last() then answer only for what is reported
    // afterwards.
    void clear() {
        const std::lock_guard lock(m_mutex);
        m_statuses.clear();
    }

private:
    mutable std::mutex m_mutex;
    std::vector<QM2PlayerCallbackData> m_statuses;
};

} // namespace test
