/*
 * Runs the client as a child process and reaches it in two ways: input goes through the desktop's
 * mouse and keyboard, while questions go as JSON over a Unix socket to the plug-in inside the
 * client. `ask` makes one question of a command, a selector, a name and a value, and the queries,
 * waits and page scripts build on it. `await` is the common way to wait: it retries a condition,
 * gives up early when the client ends, and throws with the logs. Places found this way are in
 * screen coordinates, ready for a click.
 */
#include "Zdesk.h"

#include "adapters/host/Folders.h"
#include "base/Files.h"
#include "base/Json.h"
#include "base/UniqueFd.h"
#include "tests/support/Network.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <sys/socket.h>
#include <sys/un.h>

namespace test {
namespace {

constexpr size_t kLogTailBytes = 4000;
constexpr const char* kOrganisationTree = "treeView_SelectOrg";

/// The client looks for cameras on every network that it finds.
struct PrivateNetwork : testing::Environment {
    void SetUp() override { enterPrivateNetwork(); }
};
const auto* const kPrivateNetwork = testing::AddGlobalTestEnvironment(new PrivateNetwork);

Command commandLine(const Zdesk::Options& options) {
    desktop();
    if (!options.language.empty() &&
        !zr::writeFile(zr::configFolder() / "appconfig.ini", "[Config]\nLanguage=" + options.language + "\n"))
        throw std::runtime_error("cannot set the language");
    Command command = options.launcher;
    command.push_back(options.program);
    return command;
}

// The probe also reads QT_PLUGIN_PATH itself, to load its page-script library from that folder,
// and listens at the socket path given here.
std::vector<std::string> withProbe(std::vector<std::string> environment, const std::filesystem::path& socket) {
    environment.push_back("QT_PLUGIN_PATH=" + builtFile("probe").string());
    environment.push_back("QT_QPA_GENERIC_PLUGINS=WidgetProbe");
    environment.push_back("ZDESK_PROBE_SOCKET=" + socket.string());
    return environment;
}

/// Empty while nothing listens.
std::string roundTrip(const std::filesystem::path& path, const std::string& request) {
    const zr::UniqueFd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const timeval limit{kPatience.count(), 0};
    setsockopt(socket.get(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    sockaddr_un address{AF_UNIX};
    path.string().copy(address.sun_path, sizeof address.sun_path - 1);
    if (connect(socket.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        send(socket.get(), request.data(), request.size(), MSG_NOSIGNAL) < 0)
        return {};

    std::string reply;
    char buffer[4096];
    // The probe closes the connection after its one answer, so recv returns 0 at the end. After
    // kPatience without data it returns -1, and what has come so far is handed back.
    for (ssize_t count; (count = recv(socket.get(), buffer, sizeof buffer, 0)) > 0;)
        reply.append(buffer, count);
    return reply;
}

// A null item, as for a row that is not there, turns into empty texts, zeros and an unreachable
// widget, so callers need to test only `reachable`.
Widget toWidget(const Json::Value& item) {
    return {item["name"].asString(),
            item["text"].asString(),
            {item["x"].asInt(), item["y"].asInt(), item["width"].asInt(), item["height"].asInt()},
            item["reachable"].asBool()};
}

std::vector<std::string> toStrings(const Json::Value& list) {
    std::vector<std::string> texts;
    for (const Json::Value& item : list)
        texts.push_back(item.asString());
    return texts;
}

// The last kLogTailBytes bytes, or the whole text if it is shorter: 10000 bytes are cut to start
// at 6000, 300 bytes start at 0.
std::string tail(const std::string& text) {
    return text.substr(text.size() - std::min(text.size(), kLogTailBytes));
}

// xdotool runs both commands in one call: `key` selects all and deletes, then `type` enters the
// text. The `--` keeps a text that begins with a dash from being read as an option.
void replaceFocusedText(const std::string& text) {
    desktop().xdotool({"key", "ctrl+a", "BackSpace", "type", "--", text});
}

} // namespace

Zdesk::Zdesk(const Options& options)
    : m_socket(scratchFile(".probe")), m_process(commandLine(options), withProbe(options.environment, m_socket)) {}

Zdesk::~Zdesk() {
    // An exception from `await` unwinds through here before GoogleTest has recorded a failure,
    // hence the second test. The client can still be on the screen, as m_process is destroyed
    // after this body.
    if (testing::Test::HasFailure() || std::uncaught_exceptions() > 0) {
        if (const char* folder = std::getenv("ZDESK_SCREENSHOTS"))
            desktop().screenshot().save(
                std::filesystem::path(folder) /
                (zr::safeFileName(testing::UnitTest::GetInstance()->current_test_info()->name()) + "-failed.png"));
    }
    EXPECT_TRUE(m_process.running() || m_process.wait() == 0) << *m_process.wait() << '\n' << m_process.errors();
}

void Zdesk::submitLoginPage(const std::string& account, const std::string& password) {
    for (const auto& [field, text] : {std::pair{"#username", account}, {"#password", password}}) {
        // Keys are lost until the window manager has given the new window the focus.
        await(field + std::string(" to take its text"), [&, field = std::string(field), text = text] {
            click(waitForElement(field));
            replaceFocusedText(text);
            // The short inner wait lets `await` click and type afresh when the field did not take
            // the text.
            return waitUntil([&] { return evaluate("document.querySelector('" + field + "').value") == text; },
                             std::chrono::seconds(3));
        });
    }
    click(waitForElement("#submit"));
}

void Zdesk::signIn() {
    submitLoginPage(demo::kUsername, demo::kPassword);
    waitUntilReachable("lab_Account");
}

Widget Zdesk::deviceListRow() {
    std::vector<std::string> texts;
    await("the root store's devices", [&] {
        texts = rows(kOrganisationTree);
        // The list is expected right below the first row, under its English or Chinese title.
        // `texts` keeps the title that matched for the wait that follows.
        return texts.size() > 1 && (texts[1] == "Device list" || texts[1] == "设备列表");
    });
    return waitForRow(kOrganisationTree, texts[1]);
}

Widget Zdesk::cameraRow(const std::string& name) {
    const Widget list = deviceListRow();
    const std::vector<std::string> shown = rows(kOrganisationTree);
    // `rows` leaves out what lies in collapsed nodes, so a missing name is taken to mean a closed
    // list; an open one gets no click.
    if (std::ranges::find(shown, name) == shown.end())
        click(list);
    return waitForRow(kOrganisationTree, name);
}

void Zdesk::openCamera(const std::string& name) {
    doubleClick(cameraRow(name));
}

std::optional<int> Zdesk::quit() {
    click("WgtTitleBar pBtn_Close");
    click("ZrMessageBox pBtn_Confirm");
    return m_process.wait();
}

std::string Zdesk::log() const {
    std::string text;
    for (const auto& file : std::filesystem::directory_iterator(zr::GetLogFolder()))
        text += zr::readFile(file).value_or("");
    return text;
}

Json::Value Zdesk::ask(const std::string& command, const std::string& selector, const std::string& name,
                       const Json::Value& value) {
    const Json::Value request = json({{"command", command}, {"selector", selector}, {"name", name}, {"value", value}});
    std::string reply;
    // Each try opens a new connection, until one brings an answer. `tellState` is false because
    // the state would be asked for over the same socket that gives none.
    await(
        "the client to answer",
        [&] {
            reply = roundTrip(m_socket, zr::toCompactJson(request) + '\n');
            return !reply.empty();
        },
        false);
    return zr::parseJsonObject(reply)["value"];
}

void Zdesk::await(const std::string& what, const std::function<bool()>& condition, bool tellState) {
    bool holds = false;
    // waitUntil also stops when the client ends, so `holds` tells success from a dead client. A
    // condition that holds wins even then.
    if (waitUntil([&] { return (holds = condition()) || !m_process.running(); }) && holds)
        return;
    const bool running = m_process.running();
    // What takes the mouse, and where the last clicks went.
    const std::string state = running && tellState ? roundTrip(m_socket, R"({"command":"state"})"
                                                                         "\n")
                                                   : "";
    throw std::runtime_error("waited in vain for " + what + (running ? "" : ": the client has ended") + "\n" + state +
                             "\n" + tail(log()) + tail(m_process.errors()));
}

std::vector<Widget> Zdesk::findAll(const std::string& selector) {
    std::vector<Widget> widgets;
    for (const Json::Value& item : ask("find", selector))
        widgets.push_back(toWidget(item));
    return widgets;
}

Widget Zdesk::waitFor(const std::string& selector) {
    std::vector<Widget> widgets;
    await(selector, [&] { return !(widgets = findAll(selector)).empty(); });
    return widgets.front();
}

Widget Zdesk::waitUntilReachable(const std::string& selector) {
    std::vector<Widget> widgets;
    // Drops the matches that a click would not reach, so the result may be a later match than
    // `waitFor` gives.
    await(selector + " to be reachable", [&] {
        widgets = findAll(selector);
        std::erase_if(widgets, [](const Widget& widget) { return !widget.reachable; });
        return !widgets.empty();
    });
    return widgets.front();
}

void Zdesk::waitUntilGone(const std::string& selector) {
    await(selector + " to go", [&] { return !shows(selector); });
}

std::vector<std::string> Zdesk::rows(const std::string& view) {
    return toStrings(ask("rows", view));
}

Widget Zdesk::waitForRow(const std::string& view, const std::string& text) {
    Widget row;
    await("the row " + text + " of " + view, [&] { return (row = toWidget(ask("row", view, text))).reachable; });
    return row;
}

std::vector<std::string> Zdesk::blemishes() {
    std::vector<std::string> found = toStrings(ask("blemishes", {}));
    std::istringstream errors(m_process.errors());
    for (std::string line; std::getline(errors, line);) {
        if (line.starts_with("Could not create pixmap") || line.starts_with("Could not parse"))
            found.push_back(line);
    }
    return found;
}

void Zdesk::keepScreenshot(const std::string& name, const std::string& selector) {
    if (const char* folder = std::getenv("ZDESK_SCREENSHOTS")) {
        // A picture for people: wait until the screen has caught up, or at least had its chance to.
        [[maybe_unused]] const bool never = waitUntil([] { return false; }, std::chrono::milliseconds(700));
        picture(selector).save(std::filesystem::path(folder) / (name + ".png"));
    }
}

void Zdesk::fillIn(const std::string& selector, const std::string& text) {
    click(selector);
    await(selector + " to have the focus", [&] { return property(selector, "focus").asBool(); });
    replaceFocusedText(text);
}

std::string Zdesk::answerMessageBox(const std::string& button) {
    const Widget target = waitUntilReachable("ZrMessageBox " + button);
    const std::string text = waitFor("ZrMessageBox lab_Desc").text;
    click(target);
    // Only a box with the same text counts as still open, so a following box with another text
    // does not hold this up.
    await("the message box to go", [&] {
        const std::vector<Widget> texts = findAll("ZrMessageBox lab_Desc");
        return std::ranges::find(texts, text, &Widget::text) == texts.end();
    });
    return text;
}

Json::Value Zdesk::property(const std::string& selector, const std::string& name) {
    return ask("get", selector, name);
}

void Zdesk::setProperty(const std::string& selector, const std::string& name, const Json::Value& value) {
    // True means that a widget was found and the change was queued in the client's event loop, not
    // that it is done; null, for no widget, keeps the wait going.
    await(selector, [&] { return ask("set", selector, name, value).asBool(); });
}

void Zdesk::invoke(const std::string& selector, const std::string& method) {
    await(selector, [&] { return ask("invoke", selector, method).asBool(); });
}

Json::Value Zdesk::evaluate(const std::string& script, const std::string& view) {
    return ask("evaluate", view, script);
}

Widget Zdesk::waitForElement(const std::string& cssSelector, const std::string& view) {
    // Gives null while the page loads or the element is missing or not laid out, otherwise an
    // object with the fields that toWidget reads. JSON quoting turns the selector into a
    // JavaScript string literal.
    const std::string script =
        "(element => {"
        "  if (document.readyState !== 'complete' || !element?.offsetParent) return null;"
        "  element.scrollIntoView({block: 'nearest'});"
        "  return {...element.getBoundingClientRect().toJSON(), text: element.textContent, reachable: !element.disabled};"
        "})(document.querySelector(" +
        zr::toCompactJson(cssSelector) + "))";
    Widget element;
    await(cssSelector + " in a page", [&] { return (element = toWidget(evaluate(script, view))).reachable; });
    // The element's place is relative to the page's viewport: at 40,120 in a view at 300,200 it
    // lies at 340,320 on the screen.
    const Rect page = waitUntilReachable(view).area;
    element.area.x += page.x;
    element.area.y += page.y;
    return element;
}

} // namespace test
