#include "Environment.h"

#include "adapters/host/Folders.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <iostream>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace test {
namespace {

// Every folder that a test gets has a blank and Chinese in its path, as a user's may: whatever mishandles such a path
// fails in the tests first.

class PrivateRoot {
public:
    /// The pattern ends in six Xs. Short, because socket paths are made below it.
    explicit PrivateRoot(std::string pattern) {
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("cannot make a temporary folder");
        m_path = pattern;
    }

    ~PrivateRoot() {
        std::error_code ignored;
        if (std::getenv("ZDESK_KEEP_TEST_FILES"))
            std::cerr << "Test files kept in " << m_path << '\n';
        else if (getpid() == m_owner)
            fs::remove_all(m_path, ignored);
    }

    fs::path folder(const char* name) const {
        fs::create_directory(m_path / name);
        fs::permissions(m_path / name, fs::perms::owner_all);
        return m_path / name;
    }

private:
    fs::path m_path;
    pid_t m_owner = getpid();
};

const PrivateRoot& root() {
    static const PrivateRoot instance("/tmp/zdesk 测试 XXXXXX");
    return instance;
}

/// Whether a variable is one by which a desktop session tells its programs how to look and take input: which desktop
/// it is, Qt's and the browser engine's every setting (platform theme, style, scale, font resolution, input method),
/// GTK's, fontconfig's, the X input method and compose tables, the session manager, where the desktop keeps its own
/// configuration and data (the window manager's, icon themes and fonts among them), the languages and the locale's
/// categories. Qt's and the browser engine's debugging switches go with the rest: a test that wants one sets it. The
/// display's credentials pass: the tests' own display asks for none, and a tool that shows the user's screen needs
/// them.
bool fromDesktopSession(std::string_view name) {
    constexpr std::string_view kPrefixes[] = {"QT_",  "QTWEBENGINE_", "GTK_",        "GTK2_",        "GDK_",
                                              "KDE_", "GNOME_",       "FONTCONFIG_", "XDG_SESSION_", "LC_"};
    // SNAP is set in a snap package's terminal, where Qt takes its dialogs from the desktop's portal and opens
    // addresses through it.
    constexpr std::string_view kNames[] = {"XDG_CURRENT_DESKTOP",
                                           "DESKTOP_SESSION",
                                           "KDEHOME",
                                           "KDEDIRS",
                                           "SNAP",
                                           "XDG_CONFIG_DIRS",
                                           "XDG_DATA_DIRS",
                                           "FC_LANG",
                                           "XMODIFIERS",
                                           "XCOMPOSEFILE",
                                           "XLOCALEDIR",
                                           "SESSION_MANAGER",
                                           "DESKTOP_AUTOSTART_ID",
                                           "DESKTOP_STARTUP_ID",
                                           "LANGUAGE"};
    return std::ranges::any_of(kPrefixes, [&](std::string_view prefix) { return name.starts_with(prefix); }) ||
           std::ranges::find(kNames, name) != std::end(kNames);
}

/// The tests' clients look and take input as on a plain X display in the C.UTF-8 locale, whatever desktop the terminal
/// that started the run belongs to. A test that wants a desktop's world sets it itself.
void leaveTheDesktopSession() {
    std::vector<std::string> names;
    for (char** entry = environ; *entry; ++entry) {
        const std::string_view variable = *entry;
        if (const std::string_view name = variable.substr(0, variable.find('=')); fromDesktopSession(name))
            names.emplace_back(name);
    }
    for (const std::string& name : names)
        unsetenv(name.c_str());
    setenv("LANG", "C.UTF-8", 1);
}

} // namespace

void isolateEnvironment() {
    constexpr std::pair<const char*, const char*> kFolders[] = {{"HOME", "home 家"},
                                                                {"TMPDIR", "tmp 临时"},
                                                                {"XDG_DATA_HOME", "data 数据"},
                                                                {"XDG_CONFIG_HOME", "xdg 配置"},
                                                                {"XDG_RUNTIME_DIR", "run 运行"},
                                                                {"ZDESK_CONFIG_DIR", "settings 设置"}};
    for (const auto& [variable, name] : kFolders)
        setenv(variable, root().folder(name).c_str(), 1);
    setenv("XDG_CACHE_HOME", cacheFolder().c_str(), 1);
    setenv("ZDESK_CLIP_CACHE", (cacheFolder() / "stand-in clips 片段").c_str(), 1);
    // Clients find a private sound server as "native" in their runtime folder: PULSE_SERVER, a list split at blanks,
    // cannot name a path that holds one. Set once, so that the environment never changes while a client may read it.
    unsetenv("PULSE_SERVER");
    setenv("PULSE_RUNTIME_PATH", soundServerSocket().parent_path().c_str(), 1);
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY",
                                 "all_proxy", "ALL_PROXY"})
        unsetenv(variable);
    leaveTheDesktopSession();

    fs::copy(zr::GetModuleFolder() / "config", zr::configFolder());
    fs::copy(zr::GetModuleFolder() / "bundle", zr::bundleFolder());
}

fs::path soundServerSocket() {
    return root().folder("run 运行") / "native";
}

fs::path scratchFolder() {
    return root().folder("scratch dir 测试");
}

fs::path plainFolder() {
    static const PrivateRoot instance("/tmp/zdesk-XXXXXX");
    return instance.folder("plain");
}

fs::path scratchFile(const std::string& suffix) {
    static std::atomic<int> count;
    return scratchFolder() / (std::to_string(++count) + suffix);
}

fs::path builtFile(const std::string& name) {
    const fs::path deliverable = zr::GetModuleFolder() / name;
    return fs::exists(deliverable) ? deliverable : zr::GetModuleFolder().parent_path() / "tests" / name;
}

fs::path cacheFolder() {
    const fs::path folder = sourceFolder() / "build/test cache 缓存";
    fs::create_directories(folder);
    return folder;
}

} // namespace test
