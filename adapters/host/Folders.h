#pragma once

#include "base/Export.h"

#include <filesystem>
#include <string>

/// Where things live on this machine. Any thread. A folder that cannot be created is returned all the same; the
/// caller's file operation then fails.
namespace zr {

/// The folder of the programs, libraries and plug-ins.
ZR_EXPORT std::filesystem::path GetModuleFolder();
/// The running program's file name: "Zdesk".
ZR_EXPORT std::string GetExeFileName();

/// config/ and bundle/, beside the programs or below $ZDESK_CONFIG_DIR.
ZR_EXPORT std::filesystem::path configFolder();
ZR_EXPORT std::filesystem::path bundleFolder();
/// The roots that TLS peers are verified against besides the system's. The file need not exist.
ZR_EXPORT std::filesystem::path extraCertificateFile();

/// The user's private "Zerano" folder below $XDG_DATA_HOME, and its log/, db/ and thumbnail/; created when missing.
ZR_EXPORT std::filesystem::path GetAppDataFolder();
ZR_EXPORT std::filesystem::path GetLogFolder();
ZR_EXPORT std::filesystem::path GetDbFolder();
ZR_EXPORT std::filesystem::path GetThumbnailFolder();

ZR_EXPORT std::filesystem::path documentsFolder();

} // namespace zr
