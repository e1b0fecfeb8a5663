#pragma once

#include "Image.h"
#include "Process.h"

namespace test {

/// A private X server of 1920x1080 with a window manager (none in a case run again without one). It sets DISPLAY for
/// this process and its children.
class Desktop {
public:
    Desktop();
    ~Desktop();

    Image screenshot() const;
    Image screenshot(Rect area) const { return screenshot().crop(area); }
    /// The file in which the server keeps its frame buffer: a header, then BGRX pixels, row by row.
    std::filesystem::path frameBufferFile() const { return m_frameBufferFolder / "Xvfb_screen0"; }

    /// Runs xdotool and returns what it prints.
    std::string xdotool(const Command& arguments) const;
    void click(int x, int y, int button = 1) const;
    void doubleClick(int x, int y) const;

private:
    std::filesystem::path m_frameBufferFolder;
    std::optional<Process> m_server;
    std::optional<Process> m_windowManager;
};

/// Runs the current case once more, in a process of its own whose desktop has no window manager, and expects it to
/// pass. Does nothing in a case's second run.
void runAgainWithoutWindowManager();
/// Runs the current case once more, in a process of its own started as from a terminal of a desktop session whose
/// theme, style, scale, input method, session manager and languages Qt would take, and expects it to pass: the tests
/// keep their own world whatever the session. Does nothing in a case's second run.
void runAgainFromADesktopSession();

/// This process's desktop, started by the first call (from the main thread) and kept until exit.
Desktop& desktop();

} // namespace test
