// Typed signals and the slot owners that receive them.
//
// A slot owner (evtlink::hasSlots) connects one of its member functions, or any callable, to a signal. Emitting calls
// the connected slots synchronously on the emitting thread, in the order of connection. A slot may connect or
// disconnect anything while it runs, its own owner included. Disconnecting (explicitly, or by destroying the owner
// or the signal) waits for a call of that slot that runs on another thread, so once it returns the slot is not
// running and will not run again.
//
// Owners whose slots may run on another thread than the one that destroys them call disconnectAll() first thing in
// their destructor: the base destructor runs after the derived members are gone. Since disconnecting waits for a
// running slot, never disconnect while holding a lock that one of the owner's slots takes.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace evtlink {

class hasSlots;

namespace detail {

struct connectionState;

class signalBase {
public:
    virtual ~signalBase() = default;
    // Called by an owner that goes away, with the bookkeeping lock held; hands back the connections to retire.
    virtual std::vector<std::shared_ptr<connectionState>> forgetOwner(hasSlots* owner) = 0;
};

// Connecting and disconnecting touch both sides; one lock for that bookkeeping keeps signal and owner destruction
// from locking each other out. Emitting does not take it, and nobody waits for a running slot while holding it.
inline std::recursive_mutex& bookkeeping() {
    static std::recursive_mutex mutex;
    return mutex;
}

struct connectionState {
    explicit connectionState(hasSlots* slotOwner) : owner(slotOwner) {}
    hasSlots* owner;
    std::recursive_mutex calling; // held while the slot runs
    bool alive = true;            // guarded by `calling`
};

inline void retire(connectionState& state) {
    std::lock_guard running(state.calling);
    state.alive = false;
}

} // namespace detail

/// Base of every object that receives signals; disconnects from all of them when destroyed.
class hasSlots {
public:
    hasSlots() = default;
    hasSlots(const hasSlots&) = delete;
    hasSlots& operator=(const hasSlots&) = delete;
    virtual ~hasSlots() { disconnectAll(); }

    /// Disconnects this owner from every signal. Any thread.
    void disconnectAll() {
        std::vector<std::shared_ptr<detail::connectionState>> gone;
        {
            std::lock_guard lock(detail::bookkeeping());
            while (!m_signals.empty()) {
                detail::signalBase* signal = m_signals.back();
                m_signals.pop_back();
                for (auto& state : signal->forgetOwner(this))
                    gone.push_back(std::move(state));
            }
        }
        for (auto& state : gone)
            detail::retire(*state);
    }

private:
    template <class...>
    friend class signal;

    // Guarded by detail::bookkeeping(); a signal appears once per connection.
    std::vector<detail::signalBase*> m_signals;

    void noteSignal(detail::signalBase* signal) { m_signals.push_back(signal); }
    void dropSignal(detail::signalBase* signal) {
        for (auto it = m_signals.begin(); it != m_signals.end(); ++it)
            if (*it == signal) {
                m_signals.erase(it);
                return;
            }
    }
};

/// A signal with the given argument types. Any thread may connect, disconnect and emit.
template <class... Args>
class signal : public detail::signalBase {
public:
    using slot = std::function<void(Args...)>;

    signal() = default;
    signal(const signal&) = delete;
    signal& operator=(const signal&) = delete;
    ~signal() override { disconnectAll(); }

    template <class Owner>
    void connect(Owner* owner, void (Owner::*method)(Args...)) {
        connect(static_cast<hasSlots*>(owner), [owner, method](Args... args) { (owner->*method)(args...); });
    }

    void connect(hasSlots* owner, slot function) {
        auto state = std::make_shared<detail::connectionState>(owner);
        std::lock_guard lock(detail::bookkeeping());
        owner->noteSignal(this);
        std::lock_guard own(m_mutex);
        m_slots.push_back({std::move(state), std::make_shared<slot>(std::move(function))});
    }

    /// Removes every connection of `owner`.
    void disconnect(hasSlots* owner) {
        std::vector<std::shared_ptr<detail::connectionState>> gone;
        {
            std::lock_guard lock(detail::bookkeeping());
            gone = take(owner);
            for (std::size_t i = 0; i < gone.size(); ++i)
                owner->dropSignal(this);
        }
        for (auto& state : gone)
            detail::retire(*state);
    }

    void disconnectAll() {
        std::vector<std::shared_ptr<detail::connectionState>> gone;
        {
            std::lock_guard lock(detail::bookkeeping());
            std::lock_guard own(m_mutex);
            for (auto& entry : m_slots) {
                entry.state->owner->dropSignal(this);
                gone.push_back(entry.state);
            }
            m_slots.clear();
        }
        for (auto& state : gone)
            detail::retire(*state);
    }

    bool hasConnections() const {
        std::lock_guard own(m_mutex);
        return !m_slots.empty();
    }

    /// Calls every slot connected when the call began and not disconnected since.
    void operator()(Args... args) const {
        std::vector<entry> current;
        {
            std::lock_guard own(m_mutex);
            current = m_slots;
        }
        for (const entry& each : current) {
            std::lock_guard running(each.state->calling);
            if (each.state->alive)
                (*each.function)(args...);
        }
    }
    void emit(Args... args) const { (*this)(args...); }

private:
    struct entry {
        std::shared_ptr<detail::connectionState> state;
        std::shared_ptr<slot> function;
    };

    std::vector<std::shared_ptr<detail::connectionState>> forgetOwner(hasSlots* owner) override {
        auto gone = take(owner);
        // The owner's list held one entry per connection; one was popped by the caller.
        for (std::size_t i = 1; i < gone.size(); ++i)
            owner->dropSignal(this);
        return gone;
    }

    std::vector<std::shared_ptr<detail::connectionState>> take(hasSlots* owner) {
        std::vector<std::shared_ptr<detail::connectionState>> gone;
        std::lock_guard own(m_mutex);
        for (auto it = m_slots.begin(); it != m_slots.end();)
            if (it->state->owner == owner) {
                gone.push_back(it->state);
                it = m_slots.erase(it);
            } else {
                ++it;
            }
        return gone;
    }

    mutable std::mutex m_mutex; // guards m_slots
    std::vector<entry> m_slots;
};

template <class A>
using signal1 = signal<A>;
template <class A, class B>
using signal2 = signal<A, B>;
template <class A, class B, class C>
using signal3 = signal<A, B, C>;
template <class A, class B, class C, class D>
using signal4 = signal<A, B, C, D>;

} // namespace evtlink
