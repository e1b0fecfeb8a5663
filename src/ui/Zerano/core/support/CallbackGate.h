#pragma once

#include <memory>
#include <mutex>

/// For callbacks that cannot be unregistered: once the gate is destroyed, those that passed through it are not running
/// and do nothing.
class CallbackGate {
public:
    CallbackGate() = default;
    CallbackGate(const CallbackGate&) = delete;
    ~CallbackGate() {
        const std::lock_guard lock(m_state->mutex);
        m_state->open = false;
    }

    template <typename Callback>
    auto guard(Callback callback) const {
        return [state = m_state, callback = std::move(callback)](const auto&... arguments) {
            const std::lock_guard lock(state->mutex);
            if (state->open)
                callback(arguments...);
        };
    }

private:
    struct State {
        std::mutex mutex;
        bool open = true;
    };
    const std::shared_ptr<State> m_state = std::make_shared<State>();
};
