#include "Folders.h"

#include <dlfcn.h>
#include <fstream>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace zr {
namespace {

fs::path fromEnvironment(const char* variable, const fs::path& fallback) {
    const char* value = std::getenv(variable);
    return value && *value ? fs::path(value) : fallback;
}

fs::path homeFolder() {
    if (fs::path home = fromEnvironment("HOME", {}); !home.empty())
        return home;
    passwd entry{};
    passwd* found = nullptr;
    char texts[4096];
    getpwuid_r(getuid(), &entry, texts, sizeof texts, &found);
    return found ? found->pw_dir : "/";
}

fs::path privateFolder(const fs::path& folder) {
    std::error_code ignored;
    fs::create_directories(folder.parent_path(), ignored);
    ::mkdir(folder.c_str(), 0700);
    return folder;
}

fs::path settingsRoot() {
    return fromEnvironment("ZDESK_CONFIG_DIR", GetModuleFolder());
}

} // namespace

fs::path GetModuleFolder() {
    // This library's folder rather than the program's, so that tools kept elsewhere find the plug-ins too.
    static const fs::path folder = [] {
        Dl_info self{};
        dladdr(reinterpret_cast<void*>(&homeFolder), &self);
        std::error_code ignored;
        return fs::canonical(self.dli_fname, ignored).parent_path();
    }();
    return folder;
}

std::string GetExeFileName() {
    std::error_code ignored;
    return fs::read_symlink("/proc/self/exe", ignored).filename();
}

fs::path configFolder() {
    return settingsRoot() / "config";
}

fs::path bundleFolder() {
    return settingsRoot() / "bundle";
}

fs::path extraCertificateFile() {
    return bundleFolder() / "certificate.crt";
}

fs::path GetAppDataFolder() {
    return privateFolder(fromEnvironment("XDG_DATA_HOME", homeFolder() / ".local/share") / "Zerano");
}

fs::path GetLogFolder() {
    return privateFolder(GetAppDataFolder() / "log");
}

fs::path GetDbFolder() {
    return privateFolder(GetAppDataFolder() / "db");
}

fs::path GetThumbnailFolder() {
    return privateFolder(GetAppDataFolder() / "thumbnail");
}

fs::path documentsFolder() {
    constexpr std::string_view kEntry = "XDG_DOCUMENTS_DIR=\"";
    constexpr std::string_view kHome = "$HOME";
    std::ifstream userFolders(fromEnvironment("XDG_CONFIG_HOME", homeFolder() / ".config") / "user-dirs.dirs");
    for (std::string line; std::getline(userFolders, line);) {
        if (!line.starts_with(kEntry) || !line.ends_with('"'))
            continue;
        const std::string folder = line.substr(kEntry.size(), line.size() - kEntry.size() - 1);
        return folder.starts_with(kHome) ? homeFolder().string() + folder.substr(kHome.size()) : folder;
    }
    return homeFolder() / "Documents";
}

} // namespace zr
