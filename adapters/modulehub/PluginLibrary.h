#pragma once

#include "engine/include/QM2Plugin.h"

#include <filesystem>
#include <mutex>
#include <vector>

namespace modulehub {

/// One entry of the plug-in list. Its library is loaded at the first request, and only tried once. Any thread.
class PluginLibrary {
public:
    /// Without `types` the plug-in is asked for every type.
    PluginLibrary(std::filesystem::path file, std::vector<QM2FourCC> types);
    ~PluginLibrary();

    bool isListedFor(QM2FourCC type) const;

    /// Null, after a line in the log, when the library is missing or broken.
    IQM2Plugin* plugin();

private:
    void load();

    const std::filesystem::path m_file;
    const std::vector<QM2FourCC> m_types;
    std::once_flag m_loaded;
    IQM2Plugin* m_plugin = nullptr;
    decltype(&QM_ReleasePlugin) m_release = nullptr;
};

} // namespace modulehub
