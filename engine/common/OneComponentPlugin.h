#pragma once

#include "engine/include/QM2PluginExport.h"

/// A plug-in that makes one class of component, asked for with its type as both the type and the subtype.
template <QM2FourCC Type, class Component>
class OneComponentPlugin : public IQM2Plugin {
public:
    QM2Result QueryType(QM2FourCC type) override { return type == Type ? QM2_OK : QM2_ERR_NOT_FOUND; }
    QM2Result QuerySubType(QM2FourCC subtype) override { return QueryType(subtype); }

    QM2Result CreateInstance(QM2FourCC type, QM2FourCC subtype, IQM2Component*& component) override {
        component = nullptr;
        return isOurs(type, subtype) ? createComponent<Component>(component) : QM2_ERR_INVALID_PARAM;
    }

    QM2Result DestroyInstance(QM2FourCC type, QM2FourCC subtype, IQM2Component* component) override {
        return isOurs(type, subtype) ? destroyComponent(component) : QM2_ERR_INVALID_PARAM;
    }

private:
    static bool isOurs(QM2FourCC type, QM2FourCC subtype) { return type == Type && subtype == Type; }
};
