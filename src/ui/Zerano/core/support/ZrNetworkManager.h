#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

/// Watches whether the machine has a network and whether it reaches the internet. Both answers are true until the
/// watcher learns otherwise, and may be read from any thread.
class ZrNetworkManager {
public:
    struct Probes {
        std::function<bool()> hasNetwork;
        std::function<bool()> systemSeesInternet;
        /// The second opinion, asked only when the system sees no internet.
        std::function<bool()> serviceAnswers;
    };

    /// Starts and stops the process-wide watcher, which looks every two seconds.
    static int InitializeObject();
    static int UnInitializeObject();
    static bool IsConnect() { return instance().connected(); }
    static bool IsConnectToInternet() { return instance().connectedToInternet(); }

    /// The first look is taken at once.
    void start(Probes probes, std::chrono::milliseconds period);
    /// The answers keep their last values.
    void stop() { m_worker = {}; }
    bool connected() const { return m_connect; }
    bool connectedToInternet() const { return m_connectToInternet; }

private:
    static ZrNetworkManager& instance();
    void look(const Probes& probes);

    std::atomic<bool> m_connect{true};
    std::atomic<bool> m_connectToInternet{true};
    std::jthread m_worker;
};
