#include "flowrelay/p2p/base/SocketServer.h"

#include <algorithm>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace TRBBase {
namespace {

// What the stream above assumes of a path through the usual access links (PPPoE's 1492).
constexpr std::uint16_t kEstimatedMtu = 1492;

} // namespace

platformSocket::platformSocket(platformSocketServer& server, int family, int descriptor)
    : m_server(server), m_family(family), m_descriptor(descriptor) {
    m_server.add(this);
}

platformSocket::~platformSocket() {
    disconnectAll();
    m_server.remove(this);
    close(m_descriptor);
}

int platformSocket::fail() {
    m_error = errno;
    return -1;
}

int platformSocket::bind(const socketAddress& local) {
    sockaddr_storage system{};
    const std::size_t size = local.toSystem(&system);
    if (size == 0 || local.family() != m_family) {
        m_error = EINVAL;
        return -1;
    }
    return ::bind(m_descriptor, reinterpret_cast<const sockaddr*>(&system), static_cast<socklen_t>(size)) == 0 ? 0
                                                                                                               : fail();
}

int platformSocket::connect(const socketAddress& remote) {
    sockaddr_storage system{};
    const std::size_t size = remote.toSystem(&system);
    if (size == 0 || remote.family() != m_family) {
        m_error = EINVAL;
        return -1;
    }
    if (::connect(m_descriptor, reinterpret_cast<const sockaddr*>(&system), static_cast<socklen_t>(size)) != 0)
        return fail();
    m_connected = true;
    return 0;
}

int platformSocket::send(const void* data, std::size_t length) {
    const ssize_t sent = ::send(m_descriptor, data, length, MSG_NOSIGNAL);
    return sent < 0 ? fail() : static_cast<int>(sent);
}

int platformSocket::sendTo(const void* data, std::size_t length, const socketAddress& remote) {
    sockaddr_storage system{};
    const std::size_t size = remote.toSystem(&system);
    if (size == 0 || remote.family() != m_family) {
        m_error = EAFNOSUPPORT;
        return -1;
    }
    const ssize_t sent = ::sendto(m_descriptor, data, length, MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&system),
                                  static_cast<socklen_t>(size));
    return sent < 0 ? fail() : static_cast<int>(sent);
}

int platformSocket::recvFrom(void* buffer, std::size_t capacity, socketAddress* from) {
    sockaddr_storage system{};
    socklen_t size = sizeof system;
    const ssize_t got = ::recvfrom(m_descriptor, buffer, capacity, 0, reinterpret_cast<sockaddr*>(&system), &size);
    if (got < 0)
        return fail();
    if (from)
        *from = socketAddress::fromSystem(reinterpret_cast<const sockaddr*>(&system));
    return static_cast<int>(got);
}

int platformSocket::setOption(option which, int value) {
    int result = -1;
    switch (which) {
    case optDontFragment: {
        const int discover = value ? IP_PMTUDISC_DO : IP_PMTUDISC_DONT;
        result = m_family == AF_INET6
                     ? setsockopt(m_descriptor, IPPROTO_IPV6, IPV6_MTU_DISCOVER, &discover, sizeof discover)
                     : setsockopt(m_descriptor, IPPROTO_IP, IP_MTU_DISCOVER, &discover, sizeof discover);
        break;
    }
    case optReceiveBuffer: result = setsockopt(m_descriptor, SOL_SOCKET, SO_RCVBUF, &value, sizeof value); break;
    case optSendBuffer: result = setsockopt(m_descriptor, SOL_SOCKET, SO_SNDBUF, &value, sizeof value); break;
    }
    return result == 0 ? 0 : fail();
}

int platformSocket::estimateMTU(std::uint16_t* mtu) {
    if (!m_connected) {
        m_error = ENOTCONN;
        return -1;
    }
    *mtu = kEstimatedMtu;
    return 0;
}

socketAddress platformSocket::getLocalAddress() const {
    sockaddr_storage system{};
    socklen_t size = sizeof system;
    if (getsockname(m_descriptor, reinterpret_cast<sockaddr*>(&system), &size) != 0)
        return {};
    return socketAddress::fromSystem(reinterpret_cast<const sockaddr*>(&system));
}

platformSocketServer::platformSocketServer() : m_wakeUp(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
    if (m_wakeUp < 0)
        throw std::runtime_error("cannot make the wake-up descriptor of a socket server");
}

platformSocketServer::~platformSocketServer() {
    close(m_wakeUp);
}

std::unique_ptr<platformSocket> platformSocketServer::createAsyncSocket(int type, int family) {
    if (type != SOCK_DGRAM || (family != AF_INET && family != AF_INET6))
        return nullptr;
    const int descriptor = socket(family, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (descriptor < 0)
        return nullptr;
    return std::unique_ptr<platformSocket>(new platformSocket(*this, family, descriptor));
}

void platformSocketServer::add(platformSocket* socket) {
    std::lock_guard lock(m_mutex);
    m_sockets.push_back(socket);
}

void platformSocketServer::remove(platformSocket* socket) {
    std::lock_guard lock(m_mutex);
    m_sockets.erase(std::remove(m_sockets.begin(), m_sockets.end(), socket), m_sockets.end());
}

bool platformSocketServer::wait(int ms, bool processIo) {
    std::vector<pollfd> watched{{m_wakeUp, POLLIN, 0}};
    if (processIo) {
        std::lock_guard lock(m_mutex);
        for (const platformSocket* socket : m_sockets)
            watched.push_back({socket->m_descriptor, POLLIN, 0});
    }
    const int ready = poll(watched.data(), watched.size(), ms < 0 ? -1 : ms);
    if (ready < 0)
        return errno == EINTR;
    if (watched[0].revents) {
        std::uint64_t count = 0;
        [[maybe_unused]] const ssize_t drained = read(m_wakeUp, &count, sizeof count);
    }
    std::vector<int> readable;
    for (std::size_t i = 1; i < watched.size(); ++i)
        if (watched[i].revents)
            readable.push_back(watched[i].fd);
    serve(readable);
    return true;
}

void platformSocketServer::serve(const std::vector<int>& readable) {
    for (const int descriptor : readable) {
        // An earlier handler may have deleted the socket; look it up afresh.
        platformSocket* socket = nullptr;
        {
            std::lock_guard lock(m_mutex);
            for (platformSocket* each : m_sockets)
                if (each->m_descriptor == descriptor)
                    socket = each;
        }
        if (socket)
            socket->signalReadEvent(socket);
    }
}

void platformSocketServer::wakeUp() {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(m_wakeUp, &one, sizeof one);
}

} // namespace TRBBase
