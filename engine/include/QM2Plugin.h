// What the plug-in manager sees of a plug-in. Plug-ins never link each other:
// they meet through the interfaces of this folder.
#pragma once

#include "QM2FourCC.h"
#include "QM2Result.h"

/// Anything that a plug-in creates. Give it back to the plug-in manager instead
/// of deleting it.
class IQM2Component {
public:
    IQM2Component() = default;
    IQM2Component(const IQM2Component&) = delete;
    IQM2Component& operator=(const IQM2Component&) = delete;
    virtual ~IQM2Component() = default;
};

/// The factory of one plug-in file. It has no state, so any thread may call it.
class IQM2Plugin {
public:
    virtual ~IQM2Plugin() = default;

    /// QM2_OK when the plug-in serves the type.
    virtual QM2Result QueryType(QM2FourCC type) = 0;
    virtual QM2Result QuerySubType(QM2FourCC subtype) = 0;
    /// `component` is null after a failure; its interface follows from the type.
    virtual QM2Result CreateInstance(QM2FourCC type, QM2FourCC subtype, IQM2Component*& component) = 0;
    virtual QM2Result DestroyInstance(QM2FourCC type, QM2FourCC subtype, IQM2Component* component) = 0;
};

/// The only two symbols that a plug-in exports; QM2PluginExport.h defines them.
extern "C" {
[[gnu::visibility("default")]] QM2Result QM_GetPlugin(IQM2Plugin** plugin);
[[gnu::visibility("default")]] QM2Result QM_ReleasePlugin(IQM2Plugin* plugin);
}
