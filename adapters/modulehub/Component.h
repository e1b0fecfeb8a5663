#pragma once

#include "ModuleHub.h"

#include <memory>

namespace modulehub {

struct Releaser {
    QM2ModuleHub* hub = nullptr;
    uint32_t type = 0;
    uint32_t subtype = 0;

    void operator()(void* component) const { QM2ModuleHub_ReleaseInstance(hub, type, subtype, component); }
};

/// Owns an engine component and gives it back to its manager.
template <typename Interface>
using Component = std::unique_ptr<Interface, Releaser>;

/// Null on failure; `result` then says why.
template <typename Interface>
Component<Interface> create(QM2ModuleHub* hub, uint32_t type, uint32_t subtype, uint32_t* result = nullptr) {
    void* component = nullptr;
    const uint32_t code = QM2ModuleHub_CreateInstance(hub, type, subtype, &component);
    if (result)
        *result = code;
    return Component<Interface>(static_cast<Interface*>(component), Releaser{hub, type, subtype});
}

struct Uninitializer {
    void operator()(QM2ModuleHub* hub) const { QM2ModuleHub_Uninitialize(hub); }
};

/// Owns a manager handle.
using Hub = std::unique_ptr<QM2ModuleHub, Uninitializer>;

/// Null when the list cannot be read.
inline Hub open(const char* listPath) {
    QM2ModuleHub* hub = nullptr;
    QM2ModuleHub_Initialize(&hub, listPath);
    return Hub(hub);
}

} // namespace modulehub
