/*
 * Lets callers hand commands to the player thread and block until these are done. Each post gets a
 * higher ticket, the thread takes entries from the front, and finishing a ticket releases all
 * callers with that number or a lower one. A replaced command's caller is therefore released by
 * the command that came after it.
 */
#include "CommandQueue.h"

namespace {

bool isPlayOrPause(QM2PlayerStatus request) {
    return request == QM2_STATE_PLAYER_PLAYING || request == QM2_STATE_PLAYER_PAUSE;
}

bool supersedes(QM2PlayerStatus request, QM2PlayerStatus earlier) {
    return request == earlier || (isPlayOrPause(request) && isPlayOrPause(earlier));
}

} // namespace

CommandQueue::Ticket CommandQueue::post(Command command) {
    const std::lock_guard lock(m_mutex);
    if (command.request == QM2_STATE_PLAYER_STOPPED)
        m_entries.clear();
    // Only the last entry can be replaced: play then pause leaves pause, but play, seek, pause
    // keeps all three, as the seek lies between.
    if (!m_entries.empty() && supersedes(command.request, m_entries.back().command.request))
        m_entries.pop_back();
    m_entries.push_back({command, ++m_posted});
    return m_posted;
}

void CommandQueue::wait(Ticket ticket) {
    std::unique_lock lock(m_mutex);
    m_progress.wait(lock, [&] { return m_closed || m_finished >= ticket; });
}

std::optional<CommandQueue::Command> CommandQueue::take(bool busy) {
    const std::lock_guard lock(m_mutex);
    if (m_entries.empty())
        return std::nullopt;
    const Entry entry = m_entries.front();
    // The entry stays at the front and is offered again once the thread is free.
    if (busy && entry.command.request != QM2_STATE_PLAYER_STOPPED)
        return std::nullopt;
    m_entries.pop_front();
    m_taken = entry.ticket;
    return entry.command;
}

void CommandQueue::finishTaken() {
    const std::lock_guard lock(m_mutex);
    // Run calls this after idle steps too; without a newly taken command nobody needs waking.
    if (m_finished == m_taken)
        return;
    m_finished = m_taken;
    m_progress.notify_all();
}

bool CommandQueue::isEmpty() const {
    const std::lock_guard lock(m_mutex);
    return m_entries.empty();
}

void CommandQueue::close() {
    const std::lock_guard lock(m_mutex);
    m_closed = true;
    m_progress.notify_all();
}
