#pragma once

#include "base/Export.h"

#include <filesystem>
#include <mutex>
#include <string>

/// The user's settings in config/app_loaclconfig.json. Changes stay in memory until SaveJsonFile. Any thread.
class ZR_EXPORT ZrLocalConfig {
public:
    /// Reads the file, or creates it with the defaults.
    ZrLocalConfig();
    ZrLocalConfig(const ZrLocalConfig& other);
    ZrLocalConfig& operator=(const ZrLocalConfig& other);

    /// Where recordings and downloads, and where snapshots go. The folder is created when missing.
    std::string GetRecordPath() const;
    std::string GetCapturePath() const;
    void SetRecordPath(std::string path);
    void SetCapturePath(std::string path);

    /// "true" or "false".
    std::string GetShowDevTool() const;
    std::string GetDevToolPath() const;

    /// The city chosen for the device being added; -1 for none.
    int GetCurAddDeviceIndex() const;
    void SetCurAddDeviceIndex(int index);

    void SaveJsonFile() const;

private:
    struct Values {
        std::filesystem::path file;
        std::string recordPath;
        std::string capturePath;
        std::string showDevTool = "false";
        std::string devToolPath;
        int addDeviceIndex = -1;
    };

    Values values() const;
    void ReadJsonFile();

    mutable std::mutex m_mutex;
    Values m_values;
};

/// The interface language in config/appconfig.ini: "chinese" (the default), or anything else for English. Any thread.
class ZR_EXPORT ZrInIConfig {
public:
    ZrInIConfig();

    std::string language() const;
    /// Writes the file at once.
    void setLanguage(const std::string& language);

private:
    const std::filesystem::path m_file;
    mutable std::mutex m_mutex;
    std::string m_language;
};

ZR_EXPORT ZrLocalConfig* localConfigInstance();
ZR_EXPORT ZrInIConfig* InIConfigInstance();

namespace zr {

ZR_EXPORT std::string GetLanguage();
ZR_EXPORT void SetLanguage(const std::string& language);

} // namespace zr
