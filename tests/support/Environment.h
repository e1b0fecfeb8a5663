#pragma once

#include <filesystem>
#include <string>

namespace test {

/// Gives this process and its children private home, temporary, data and configuration folders (with a copy of the
/// default config/), no display, no sound server and nothing of the desktop session of the terminal that started it:
/// no desktop, theme, style, scale, input method or session manager of its own, none of Qt's settings, debugging
/// switches among them, and the C.UTF-8 locale. Every test program calls it first. The folders go at exit, unless
/// ZDESK_KEEP_TEST_FILES is set.
void isolateEnvironment();

/// Where a private sound server of this process listens, one after another: "native" in the folder that
/// PULSE_RUNTIME_PATH names from the start, so that the environment never changes while a sound client may read it.
std::filesystem::path soundServerSocket();

/// A private folder for the test's own files.
std::filesystem::path scratchFolder();
/// A private folder whose path holds no blank, for a tool that cannot take one: Qt's desktop services, for one, split
/// the path of the handler that they launch at its blanks.
std::filesystem::path plainFolder();
/// A path in the scratch folder that no earlier call returned, ending in `suffix`.
std::filesystem::path scratchFile(const std::string& suffix);

std::filesystem::path sourceFolder();
/// A deliverable in build/bin, or a tool in build/tests.
std::filesystem::path builtFile(const std::string& name);
/// Outlives the test and is shared with others: for what is slow to make. Write beside a file and rename.
std::filesystem::path cacheFolder();

} // namespace test
