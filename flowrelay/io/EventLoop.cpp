/*
 * Runs one thread that waits in epoll for descriptors, posted tasks and timers, and calls their
 * tasks one after another. Other threads hand it work through a locked queue and an eventfd that
 * ends the wait. Watches and timers enter themselves in the loop's maps, which need no lock
 * because the loop thread alone touches them. A round serves the ready descriptors first, then the
 * timers that are due.
 */
#include "EventLoop.h"

#include <algorithm>
#include <array>
#include <csignal>
#include <future>
#include <span>
#include <system_error>

#include <sys/epoll.h>
#include <sys/eventfd.h>

namespace TRB {
namespace {

// Watch ids are incremented before use, so the first is 1 and none meets this one.
constexpr std::uint64_t kWakeUpId = 0;

/// OpenSSL writes without MSG_NOSIGNAL, and a library has no business changing the process's signal handlers.
void blockBrokenPipeSignal() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
}

} // namespace

std::shared_ptr<EventLoop> EventLoop::shared() {
    static std::mutex mutex;
    static std::weak_ptr<EventLoop> instance;
    const std::lock_guard lock(mutex);
    auto loop = instance.lock();
    if (!loop)
        instance = loop = std::make_shared<EventLoop>();
    return loop;
}

EventLoop::EventLoop() : m_epoll(epoll_create1(EPOLL_CLOEXEC)), m_wakeUp(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    epoll_event event{.events = EPOLLIN, .data = {.u64 = kWakeUpId}};
    if (epoll_ctl(m_epoll.get(), EPOLL_CTL_ADD, m_wakeUp.get(), &event) != 0)
        throw std::system_error(errno, std::generic_category(), "event loop");
    // Started last, because run() uses the descriptors set up above at once.
    m_thread = std::thread(&EventLoop::run, this);
}

EventLoop::~EventLoop() {
    // Set by a task on the loop thread, so m_quit needs no lock, and tasks posted earlier still
    // run before the join.
    post([this] { m_quit = true; });
    m_thread.join();
}

void EventLoop::post(Task task) {
    const std::lock_guard lock(m_mutex);
    m_posted.push_back(std::move(task));
    // One wake-up serves the whole batch. runPosted() empties queue and counter under this lock,
    // so the next task finds size 1 again and wakes the loop.
    if (m_posted.size() == 1)
        eventfd_write(m_wakeUp.get(), 1);
}

void EventLoop::postAndWait(const Task& task) {
    const auto done = std::make_shared<std::promise<void>>();
    const auto future = done->get_future();
    // The task can be held by reference since this call outlasts it. The promise is shared because
    // std::function needs a copyable callable.
    post([&task, done] {
        task();
        done->set_value();
    });
    future.wait();
}

void EventLoop::run() {
    pthread_setname_np(pthread_self(), "flowrelay-io");
    blockBrokenPipeSignal();
    std::array<epoll_event, 64> events{};
    while (!m_quit) {
        const int count = epoll_wait(m_epoll.get(), events.data(), int(events.size()), msToNextTimer());
        for (const epoll_event& event : std::span(events).first(std::size_t(std::max(count, 0)))) {
            // Watches are found by id because an earlier task of this round may have destroyed them.
            const std::uint64_t id = event.data.u64;
            if (id == kWakeUpId)
                runPosted();
            else if (const auto watch = m_watches.find(id); watch != m_watches.end())
                Task(watch->second->m_onReady)();
        }
        runDueTimers();
    }
}

void EventLoop::runPosted() {
    std::vector<Task> tasks;
    {
        const std::lock_guard lock(m_mutex);
        eventfd_t count = 0;
        eventfd_read(m_wakeUp.get(), &count);
        tasks.swap(m_posted);
    }
    // Run without the lock, so that a task may itself post.
    for (const Task& task : tasks)
        task();
}

void EventLoop::runDueTimers() {
    const auto now = Clock::now();
    while (!m_timers.empty() && m_timers.begin()->first <= now) {
        Timer& timer = *m_timers.begin()->second;
        // Taken out and cancelled before the call, so that the task can restart or destroy its own
        // timer.
        const Task task = std::move(timer.m_task);
        timer.cancel();
        task();
    }
}

int EventLoop::msToNextTimer() const {
    if (m_timers.empty())
        return -1;
    // Rounded up: with 0.4 ms left, a wait of 0 would make the loop spin until the timer is due,
    // so it waits 1 ms.
    const auto left = std::chrono::ceil<Milliseconds>(m_timers.begin()->first - Clock::now());
    return int(std::max(left, Milliseconds::zero()).count());
}

void EventLoop::Timer::start(Milliseconds delay, Task task) {
    cancel();
    m_task = std::move(task);
    m_entry = m_loop.m_timers.emplace(Clock::now() + delay, this);
}

void EventLoop::Timer::cancel() {
    if (m_entry)
        m_loop.m_timers.erase(*m_entry);
    m_entry.reset();
}

EventLoop::Watch::Watch(EventLoop& loop, int fd, Task onReady)
    : m_loop(loop), m_fd(fd), m_id(++loop.m_lastWatchId), m_onReady(std::move(onReady)) {
    m_loop.m_watches.emplace(m_id, this);
    control(EPOLL_CTL_ADD);
}

EventLoop::Watch::~Watch() {
    control(EPOLL_CTL_DEL);
    m_loop.m_watches.erase(m_id);
}

void EventLoop::Watch::setWantsWrite(bool wantsWrite) {
    if (std::exchange(m_wantsWrite, wantsWrite) != wantsWrite)
        control(EPOLL_CTL_MOD);
}

void EventLoop::Watch::control(int operation) {
    epoll_event event{.events = m_wantsWrite ? EPOLLIN | EPOLLOUT : EPOLLIN, .data = {.u64 = m_id}};
    epoll_ctl(m_loop.m_epoll.get(), operation, m_fd, &event);
}

} // namespace TRB
