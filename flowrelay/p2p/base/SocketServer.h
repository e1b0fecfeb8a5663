// Datagram sockets and the loop that waits for them.
//
// A platformSocketServer is the wait of one worker thread (Thread.h): `wait` sleeps until a registered socket is
// readable, `wakeUp` is called or the time is up, and serves the readable sockets when asked to. Its sockets belong to
// the thread that runs its `wait`: create, use and delete them there (sending is the exception: any thread may send).
#pragma once

#include "flowrelay/p2p/base/Signal.h"
#include "flowrelay/p2p/base/SocketAddress.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace TRBBase {

class platformSocketServer;

/// A non-blocking datagram socket. Deleting it closes it. Errors are Linux's errno values (EAGAIN and EWOULDBLOCK,
/// EINPROGRESS mean "would block"; EMSGSIZE a datagram too large for the path).
class platformSocket : public evtlink::hasSlots {
public:
    /// Socket options of setOption.
    enum option : int { optDontFragment = 0, optReceiveBuffer = 1, optSendBuffer = 2 };

    ~platformSocket() override;
    platformSocket(const platformSocket&) = delete;
    platformSocket& operator=(const platformSocket&) = delete;

    /// 0, or negative with the reason in getError.
    int bind(const socketAddress& local);
    /// Binds the remote address; later `send` goes there.
    int connect(const socketAddress& remote);
    /// Bytes sent, or negative.
    int send(const void* data, std::size_t length);
    int sendTo(const void* data, std::size_t length, const socketAddress& remote);
    /// Bytes received (one datagram), or negative (EAGAIN when nothing is waiting).
    int recvFrom(void* buffer, std::size_t capacity, socketAddress* from);
    int setOption(option which, int value);
    /// 0 with 1492 when the socket has a remote address; -1 with ENOTCONN otherwise.
    int estimateMTU(std::uint16_t* mtu);
    socketAddress getLocalAddress() const;
    int getError() const { return m_error; }

    /// A datagram (or an error) is waiting; emitted on the server's thread while it serves sockets.
    evtlink::signal<platformSocket*> signalReadEvent;

private:
    friend platformSocketServer;
    platformSocket(platformSocketServer& server, int family, int descriptor);
    int fail();

    platformSocketServer& m_server;
    int m_family;
    int m_descriptor;
    bool m_connected = false;
    std::atomic<int> m_error{0}; // sends may come from any thread
};

class platformSocketServer {
public:
    /// Without a limit.
    static constexpr int kForever = -1;

    platformSocketServer();
    ~platformSocketServer();
    platformSocketServer(const platformSocketServer&) = delete;
    platformSocketServer& operator=(const platformSocketServer&) = delete;

    /// A datagram socket (`type` SOCK_DGRAM) for addresses of `family` (AF_INET or AF_INET6), or null.
    std::unique_ptr<platformSocket> createAsyncSocket(int type, int family = 2 /* AF_INET */);

    /// Waits up to `ms` (kForever: without limit) for a readable socket or a wake-up. With `processIo`, emits the
    /// read events of the readable sockets before it returns; without it, only a wake-up ends the wait. False when
    /// the wait itself failed. The owning thread only.
    bool wait(int ms, bool processIo);
    /// Makes a running or the next `wait` return at once. Any thread.
    void wakeUp();

private:
    friend platformSocket;
    void add(platformSocket* socket);
    void remove(platformSocket* socket);
    void serve(const std::vector<int>& readable);

    int m_wakeUp; // an eventfd

    std::mutex m_mutex; // guards m_sockets
    std::vector<platformSocket*> m_sockets;
};

} // namespace TRBBase
