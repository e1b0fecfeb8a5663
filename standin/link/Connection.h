#pragma once

#include "base/UniqueFd.h"
#include "standin/camera/Outlet.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

struct ssl_st;
struct ssl_ctx_st;

namespace relay {
class Login;
}

namespace standin {

/// The server's end of one link, on a thread of its own: TLS, framing, the login and pings. Thread-safe.
class Connection final : public Outlet {
public:
    /// Gives the peer for a client's login, or null to refuse it.
    using Gate = std::function<std::unique_ptr<Peer>(const relay::Login&, Outlet&)>;

    Connection(zr::UniqueFd socket, ssl_ctx_st* tls, Gate gate, Milliseconds pingInterval);
    ~Connection();

    void send(const relay::Envelope& message) override;
    size_t backlog() const override;
    bool hasEnded() const { return m_hasEnded; }

    // Faults.
    /// Sends these bytes as they are, and nothing after them.
    void sendLastBytes(const std::string& bytes, bool thenClose);

private:
    void run();
    void serve();
    bool shakeHands();
    bool receive();
    void dispatch(const relay::Envelope& message);
    void logIn(const relay::Envelope& message);
    bool flush();
    void wait(Milliseconds limit, bool wantsWrite);
    void wake() const;

    const zr::UniqueFd m_socket;
    const zr::UniqueFd m_wakeUp;
    const Gate m_gate;
    const Milliseconds m_pingInterval;

    // The thread's own.
    std::shared_ptr<ssl_st> m_ssl;
    std::unique_ptr<Peer> m_peer;
    std::string m_input;

    mutable std::mutex m_mutex;
    std::string m_output;
    bool m_isMute = false;
    bool m_closesWhenFlushed = false;

    std::atomic<bool> m_mustStop = false;
    std::atomic<bool> m_hasEnded = false;
    std::thread m_thread;
};

} // namespace standin
