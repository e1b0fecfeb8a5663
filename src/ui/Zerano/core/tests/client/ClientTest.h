#pragma once

#include "src/ui/Zerano/core/ZrCore.h"
#include "src/ui/Zerano/core/ZrDataCore.h"
#include "src/ui/Zerano/models/tests/ModelCheck.h"
#include "tests/standin/StandIn.h"
#include "tests/support/Wait.h"

/// Waits until the matcher accepts the expression, and shows its last value when it never does.
#define EXPECT_SOON(expression, matcher) EXPECT_THAT(test::awaitValue([&] { return expression; }, matcher), matcher)
#define ASSERT_SOON(expression, matcher) ASSERT_THAT(test::awaitValue([&] { return expression; }, matcher), matcher)

namespace test {

/// The first value that the matcher accepts or, when patience runs out, the last.
template <typename Read, typename Matcher>
auto awaitValue(Read read, const Matcher& matcher) {
    auto value = read();
    (void)waitUntil([&] { return testing::Value(value = read(), matcher); });
    return value;
}

/// The emissions of a signal, as a receiver on the GUI thread gets them.
template <typename... Arguments>
class Heard {
public:
    template <typename Sender, typename Signal>
    Heard(const Sender* sender, Signal signal) {
        QObject::connect(sender, signal, &m_context,
                         [this](Arguments... arguments) { all.emplace_back(arguments...); });
    }
    size_t count() const { return all.size(); }

    std::vector<std::tuple<Arguments...>> all;

private:
    QObject m_context;
};

/// The client core, started against a stand-in and wired as the application does it, without a window.
class Client {
public:
    explicit Client(const Command& standInArguments = {"--cameras", "3"},
                    ZrDataCore::LanDiscovery discovery = ZrDataCore::LanDiscovery::Off);
    /// Also fails the test when a password, token or key has reached a log.
    ~Client();

    /// Returns once pushed notices reach the client.
    void signIn(const QString& username = demo::kUsername, const QString& password = demo::kPassword);
    void logOut();
    /// Stops the core, as at the program's exit.
    void shutDown();
    /// The model that a Bind operation gives a view, checked by Qt from now on.
    QAbstractItemModel& model(void (ZrDataCore::*bind)(QAbstractItemView*) const) const;
    /// The stand-in's requests to a path, once there are at least `count`.
    Json::Value awaitRequests(const std::string& path, unsigned count) const;

    static QString camera(int number) { return QString::fromStdString(demo::cameraId(number)); }

    StandIn standIn;
    ZrCore& core = *ZrCore::Instance();
    ZrDataCore& hub = *ZrDataCore::Instance();
    std::vector<std::string> secrets;

private:
    void wire();

    bool m_running = true;
    QObject m_wiring;
};

} // namespace test
