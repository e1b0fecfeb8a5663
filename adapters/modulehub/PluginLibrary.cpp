#include "PluginLibrary.h"

#include "engine/platform/PlatLog.h"

#include <algorithm>
#include <dlfcn.h>

namespace modulehub {

PluginLibrary::PluginLibrary(std::filesystem::path file, std::vector<QM2FourCC> types)
    : m_file(std::move(file)), m_types(std::move(types)) {}

PluginLibrary::~PluginLibrary() {
    if (m_plugin)
        m_release(m_plugin);
}

bool PluginLibrary::isListedFor(QM2FourCC type) const {
    return m_types.empty() || std::ranges::find(m_types, type) != m_types.end();
}

IQM2Plugin* PluginLibrary::plugin() {
    std::call_once(m_loaded, [this] { load(); });
    return m_plugin;
}

void PluginLibrary::load() {
    // The library stays for good: values that it made, callbacks among them, may outlive this manager.
    void* library = dlopen(m_file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return PlatLogPrint("[ModuleHub] cannot load %s: %s", m_file.c_str(), dlerror());

    const auto get = reinterpret_cast<decltype(&QM_GetPlugin)>(dlsym(library, "QM_GetPlugin"));
    m_release = reinterpret_cast<decltype(&QM_ReleasePlugin)>(dlsym(library, "QM_ReleasePlugin"));
    if (!get || !m_release)
        return PlatLogPrint("[ModuleHub] %s lacks the plug-in entry points", m_file.c_str());

    IQM2Plugin* plugin = nullptr;
    if (const QM2Result result = get(&plugin); result != QM2_OK || !plugin)
        return PlatLogPrint("[ModuleHub] %s did not start, result 0x%x", m_file.c_str(), result);
    m_plugin = plugin;
}

} // namespace modulehub
