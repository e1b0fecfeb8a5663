// The plug-in manager: creates the engine's components from the shared
// libraries that QM3Plugin.ini lists. Results are QM2Result codes. Any thread;
// a component may call the manager while it is made or destroyed.
#pragma once

#include <cstdint>

#define MODULEHUB_API extern "C" __attribute__((visibility("default")))

/// Opaque. It travels to the components as QM2_CFG_MODULEHUB_HDL.
struct QM2ModuleHub;

/// Reads the plug-in list; libraries are loaded when first needed. On failure
/// `*hub` is null.
MODULEHUB_API uint32_t QM2ModuleHub_Initialize(QM2ModuleHub** hub, const char* listPath);

/// Gives the handle up. The manager lives on until its last component has been
/// released.
MODULEHUB_API uint32_t QM2ModuleHub_Uninitialize(QM2ModuleHub* hub);

/// Asks each plug-in that serves `type`, in the order of the list, until one
/// makes the component. On failure `*component` is null and the result is the
/// last refusal, or 4 when nobody serves the type.
MODULEHUB_API uint32_t QM2ModuleHub_CreateInstance(QM2ModuleHub* hub, uint32_t type, uint32_t subtype,
                                                   void** component);

/// Gives a component back to the plug-in that made it. 2 for one that this
/// manager did not hand out.
MODULEHUB_API uint32_t QM2ModuleHub_ReleaseInstance(QM2ModuleHub* hub, uint32_t type, uint32_t subtype,
                                                    void* component);
