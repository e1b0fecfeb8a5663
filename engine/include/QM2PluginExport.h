// What all plug-ins have in common. Each one has, in one source file:
//
//     class CQM2PluginExample final : public IQM2Plugin { ... };
//     QM2_EXPORT_PLUGIN(CQM2PluginExample)
#pragma once

#include <exception>
#include <new>

#include "QM2Plugin.h"

/// For CreateInstance. No exception leaves a plug-in: a failed construction
/// answers `failure`.
template <class Component>
QM2Result createComponent(IQM2Component*& component, QM2Result failure = QM2_ERR_MEM_NOT_ENGOUGH) {
    try {
        component = new Component;
        return QM2_OK;
    } catch (const std::exception&) {
        component = nullptr;
        return failure;
    }
}

/// For DestroyInstance and QM_ReleasePlugin.
template <class Object>
QM2Result destroyComponent(Object* object) {
    if (!object)
        return QM2_ERR_INVALID_PARAM;
    delete object;
    return QM2_OK;
}

#define QM2_EXPORT_PLUGIN(PluginClass)                                                                                 \
    extern "C" QM2Result QM_GetPlugin(IQM2Plugin** plugin) {                                                           \
        if (!plugin)                                                                                                   \
            return QM2_ERR_INVALID_PARAM;                                                                              \
        *plugin = new (std::nothrow) PluginClass;                                                                      \
        return *plugin ? QM2_OK : QM2_ERR_MEM_NOT_ENGOUGH;                                                             \
    }                                                                                                                  \
    extern "C" QM2Result QM_ReleasePlugin(IQM2Plugin* plugin) {                                                        \
        return destroyComponent(plugin);                                                                               \
    }
