#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>

#include "engine/include/QM2Status.h"

/// The commands that callers have for the player thread, and their wait for the outcome.
class CommandQueue {
public:
    using Ticket = uint64_t;

    struct Command {
        QM2PlayerStatus request = QM2_STATE_PLAYER_NONE;
        uint32_t positionMs = 0; ///< Of a seek.
    };

    /// A command replaces the last one when that has become pointless, and a stop replaces all.
    Ticket post(Command command);
    /// Returns once that command, or one that replaced it, has been carried out.
    void wait(Ticket ticket);

    /// Player thread. While `busy`, only a stop is handed out.
    std::optional<Command> take(bool busy);
    /// Player thread: everything taken so far has been carried out.
    void finishTaken();
    bool isEmpty() const;

    /// Nobody will take commands any more, so nobody is kept waiting.
    void close();

private:
    struct Entry {
        Command command;
        Ticket ticket;
    };

    mutable std::mutex m_mutex;
    std::condition_variable m_progress;
    std::deque<Entry> m_entries;
    Ticket m_posted = 0;
    Ticket m_taken = 0;
    Ticket m_finished = 0;
    bool m_closed = false;
};
