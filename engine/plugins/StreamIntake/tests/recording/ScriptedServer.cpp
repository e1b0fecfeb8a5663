/*
 * Plays a fixed script of raw HTTP texts, one per connection, from a thread of its own and records
 * the head of each request. The constructor binds a free loopback port before it starts the
 * thread, so url() is valid at once. serve() takes one peer at a time until the destructor shuts
 * the listener down, and the heads are shared with the test under m_mutex.
 */
#include "ScriptedServer.h"

#include "base/Locked.h"

#include <netinet/in.h>
#include <sys/socket.h>

#include <gtest/gtest.h>

namespace intake::testing {

ScriptedServer::Answer ScriptedServer::ok(zr::ByteView body) {
    return {"HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" +
            std::string(zr::asText(body))};
}

ScriptedServer::ScriptedServer(std::vector<Answer> script)
    : m_listener(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in address{.sin_family = AF_INET, .sin_addr = {htonl(INADDR_LOOPBACK)}};
    socklen_t size = sizeof address;
    EXPECT_EQ(bind(m_listener.get(), reinterpret_cast<sockaddr*>(&address), size), 0);
    EXPECT_EQ(listen(m_listener.get(), SOMAXCONN), 0);
    getsockname(m_listener.get(), reinterpret_cast<sockaddr*>(&address), &size);
    m_port = ntohs(address.sin_port);
    m_thread = std::thread(&ScriptedServer::serve, this, std::move(script));
}

ScriptedServer::~ScriptedServer() {
    // Makes the waiting accept4 fail, which ends serve(). Without it the join would never return.
    shutdown(m_listener.get(), SHUT_RDWR);
    m_thread.join();
}

void ScriptedServer::serve(std::vector<Answer> script) {
    // A peer moved in here stays open until serve() returns; the others close at the end of their
    // turn.
    std::vector<zr::UniqueFd> stalled;
    for (std::size_t turn = 0;; ++turn) {
        zr::UniqueFd peer(accept4(m_listener.get(), nullptr, nullptr, SOCK_CLOEXEC));
        if (peer.get() < 0)
            return;
        std::string head;
        for (char byte = 0; !head.ends_with("\r\n\r\n") && recv(peer.get(), &byte, 1, 0) == 1;)
            head += byte;
        {
            // Recorded before the answer goes out, so a client that has its answer finds its
            // request in the list.
            const std::lock_guard lock(m_mutex);
            m_requests.push_back(head);
        }
        const Answer answer = turn < script.size() ? script[turn] : Answer{"", true};
        send(peer.get(), answer.text.data(), answer.text.size(), MSG_NOSIGNAL);
        if (answer.thenStall)
            stalled.push_back(std::move(peer));
    }
}

std::vector<std::string> ScriptedServer::requests() {
    return zr::copyLocked(m_mutex, m_requests);
}

std::vector<std::string> ScriptedServer::queries() {
    constexpr std::string_view kStart = "GET /m?a=1";
    std::vector<std::string> queries;
    for (const std::string& head : requests())
        queries.push_back(head.substr(kStart.size(), head.find(" HTTP/") - kStart.size()));
    return queries;
}

} // namespace intake::testing
