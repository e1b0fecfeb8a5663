#pragma once

#include "tests/standin/StandIn.h"
#include "tests/support/Desktop.h"
#include "tests/support/Environment.h"

namespace test {

/// A widget, a row of a list or an element of a page, where it lies on the screen.
struct Widget {
    std::string name;
    std::string text;
    Rect area;
    /// A click on its middle would reach it.
    bool reachable = false;

    int centerX() const { return area.x + area.width / 2; }
    int centerY() const { return area.y + area.height / 2; }
};

/// The real `Zdesk` on the test's desktop, used with the real mouse and keyboard. Start a `StandIn` first.
/// A program that uses this class runs all its tests in a private network.
/// A Qt plug-in (../probe) that the client is told to load says where its widgets are.
///
/// A selector is a chain of steps, each inside the one before. A step is an object name or a class name, a text in
/// single quotes, or both, and may end in an index among the visible matches:
///
///     "ZrMessageBox pBtn_Confirm"    "WgtVideoItem[3]"    "QPushButton'Save'"    "PopupVideoFeature 'Stop'"
///
/// Whatever needs a widget waits for it, and throws with the client's log when it never comes.
class Zdesk {
public:
    struct Options {
        /// Written where the client reads it at start; empty leaves the language that the client stored last.
        std::string language = "english";
        std::vector<std::string> environment;
        /// Goes before the command line, as NetworkHost::wrap({}).
        Command launcher;
        std::filesystem::path program = builtFile("Zdesk");
    };

    Zdesk() : Zdesk(Options{}) {}
    explicit Zdesk(const Options& options);
    /// Fails the test if the client has crashed.
    ~Zdesk();

    /// Fills in the sign-in page. `signIn` then also waits until the window is signed in.
    void submitLoginPage(const std::string& account, const std::string& password);
    void signIn();
    /// The row of the root store's device list in the organisation tree, once the tree has it.
    Widget deviceListRow();
    /// A camera's row among the root store's devices in the organisation tree, opening their list if need be.
    Widget cameraRow(const std::string& name);
    /// Double-clicks a camera of the root store in the organisation tree.
    void openCamera(const std::string& name);
    /// Closes the window by its button and returns the exit status; nothing if the client hangs.
    std::optional<int> quit();
    Process& process() { return m_process; }
    std::string log() const;

    // Looking. Only visible widgets count.

    std::vector<Widget> findAll(const std::string& selector);
    bool shows(const std::string& selector) { return !findAll(selector).empty(); }
    Widget waitFor(const std::string& selector);
    void waitUntilGone(const std::string& selector);
    Image picture(const std::string& selector) { return desktop().screenshot(waitFor(selector).area); }
    /// The rows of an item view by their accessible or display texts, but for those inside collapsed nodes.
    std::vector<std::string> rows(const std::string& view);
    Widget waitForRow(const std::string& view, const std::string& text);
    /// Labels and buttons that cut their text off, and pictures that Qt could not load.
    std::vector<std::string> blemishes();
    /// Saves the main window, or the first widget that `selector` finds, as NAME.png in the folder
    /// $ZDESK_SCREENSHOTS, when that is set.
    void keepScreenshot(const std::string& name, const std::string& selector = "Zerano");

    // Acting

    Widget waitUntilReachable(const std::string& selector);
    void click(const std::string& selector, int button = 1) { click(waitUntilReachable(selector), button); }
    void doubleClick(const std::string& selector) { doubleClick(waitUntilReachable(selector)); }
    static void click(const Widget& target, int button = 1) {
        desktop().click(target.centerX(), target.centerY(), button);
    }
    static void doubleClick(const Widget& target) { desktop().doubleClick(target.centerX(), target.centerY()); }
    /// Clicks into a field and replaces its text.
    void fillIn(const std::string& selector, const std::string& text);
    /// Waits for a message box, presses that button and returns the box's text.
    std::string answerMessageBox(const std::string& button = "pBtn_Confirm");

    // Behind the user's back. These also find hidden widgets.

    Json::Value property(const std::string& selector, const std::string& name);
    void setProperty(const std::string& selector, const std::string& name, const Json::Value& value);
    void reveal(const std::string& selector) { setProperty(selector, "visible", true); }
    /// Calls a slot or emits a signal that takes no arguments.
    void invoke(const std::string& selector, const std::string& method);

    // Web pages. `view` selects among several visible ones.

    /// The value of the script's last expression; null when it throws.
    Json::Value evaluate(const std::string& script, const std::string& view = "webView");
    Widget waitForElement(const std::string& cssSelector, const std::string& view = "webView");

private:
    Json::Value ask(const std::string& command, const std::string& selector, const std::string& name = {},
                    const Json::Value& value = {});
    /// Throws with the client's log, and with what the probe tells of its state when `tellState` is set.
    void await(const std::string& what, const std::function<bool()>& condition, bool tellState = true);

    std::filesystem::path m_socket;
    Process m_process;
};

} // namespace test
