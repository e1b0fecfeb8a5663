#include "ModuleHub.h"

#include "PluginLibrary.h"
#include "base/Text.h"
#include "engine/common/ini/IniDocument.h"
#include "engine/platform/PlatFile.h"
#include "engine/platform/PlatLog.h"

#include <atomic>
#include <deque>
#include <map>

using modulehub::PluginLibrary;

/// Plug-ins are called without the lock, because components create and release each other.
struct QM2ModuleHub {
    std::deque<PluginLibrary> libraries;
    /// One for the handle and one for each component.
    std::atomic<size_t> references = 1;

    std::mutex mutex;
    std::map<void*, IQM2Plugin*> makers;
};

namespace {

std::vector<QM2FourCC> parseTypes(const std::string& list) {
    std::vector<QM2FourCC> types;
    for (const std::string_view name : zr::split(list, ',')) {
        if (!name.empty())
            types.push_back(makeFourCC(zr::trimmed(name)));
    }
    return types;
}

void dropReference(QM2ModuleHub* hub) {
    if (--hub->references == 0)
        delete hub;
}

} // namespace

uint32_t QM2ModuleHub_Initialize(QM2ModuleHub** hub, const char* listPath) {
    // The manager prints only what is wrong with the installation, and that is always worth a line.
    PlatLogSetLevel(kPlatLogNormal);
    if (!hub)
        return QM2_ERR_INVALID_PARAM;
    *hub = nullptr;
    if (!listPath)
        return QM2_ERR_INVALID_PARAM;

    const auto list = PlatFileExists(listPath) ? IniDocument::read(listPath) : std::nullopt;
    if (!list) {
        PlatLogPrint("[ModuleHub] cannot read the plug-in list %s", listPath);
        return QM2_ERR_FILESTREAM_OPEN;
    }
    std::error_code ignored;
    const std::filesystem::path folder = std::filesystem::absolute(listPath, ignored).parent_path();
    *hub = new QM2ModuleHub;
    for (const std::string& name : list->sections()) {
        if (const auto file = list->value(name, "Library"))
            (*hub)->libraries.emplace_back(folder / *file, parseTypes(list->value(name, "Types").value_or("")));
    }
    return QM2_OK;
}

uint32_t QM2ModuleHub_Uninitialize(QM2ModuleHub* hub) {
    if (!hub)
        return QM2_ERR_INVALID_PARAM;
    dropReference(hub);
    return QM2_OK;
}

uint32_t QM2ModuleHub_CreateInstance(QM2ModuleHub* hub, uint32_t type, uint32_t subtype, void** component) {
    if (component)
        *component = nullptr;
    if (!hub || !component)
        return QM2_ERR_INVALID_PARAM;

    QM2Result refusal = QM2_ERR_UNSUPPORTED;
    for (PluginLibrary& library : hub->libraries) {
        IQM2Plugin* plugin = library.isListedFor(type) ? library.plugin() : nullptr;
        if (!plugin || plugin->QueryType(type) != QM2_OK)
            continue;
        IQM2Component* made = nullptr;
        const QM2Result result = plugin->CreateInstance(type, subtype, made);
        if (result == QM2_OK && made) {
            const std::lock_guard lock(hub->mutex);
            hub->makers[made] = plugin;
            ++hub->references;
            *component = made;
            return QM2_OK;
        }
        refusal = result == QM2_OK ? QM2_ERR_UNKOWN : result;
    }
    return refusal;
}

uint32_t QM2ModuleHub_ReleaseInstance(QM2ModuleHub* hub, uint32_t type, uint32_t subtype, void* component) {
    if (!hub)
        return QM2_ERR_INVALID_PARAM;
    std::unique_lock lock(hub->mutex);
    auto entry = hub->makers.extract(component);
    lock.unlock();
    if (!entry)
        return QM2_ERR_INVALID_PARAM;

    const QM2Result result = entry.mapped()->DestroyInstance(type, subtype, static_cast<IQM2Component*>(component));
    if (result == QM2_OK) {
        dropReference(hub);
    } else {
        lock.lock();
        hub->makers.insert(std::move(entry));
    }
    return result;
}
