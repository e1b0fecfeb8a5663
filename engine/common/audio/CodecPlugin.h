/*
 * Serves a host's requests from a table that pairs each codec subtype with a function that makes
 * its component. The queries, creation and, by default, destruction share one linear search, so a
 * subtype is known exactly when the table lists it.
 */
#pragma once

#include "engine/include/QM2PluginExport.h"

#include <algorithm>
#include <span>

/// A plug-in that serves one type of component, with a class for each codec.
class CodecPlugin : public IQM2Plugin {
public:
    struct Codec {
        QM2FourCC subtype;
        QM2Result (*create)(IQM2Component*& component, QM2Result failure);
    };

    /// The table must outlive the plug-in.
    CodecPlugin(QM2FourCC type, std::span<const Codec> codecs) : m_type(type), m_codecs(codecs) {}

    QM2Result QueryType(QM2FourCC type) override { return type == m_type ? QM2_OK : QM2_ERR_NOT_FOUND; }
    QM2Result QuerySubType(QM2FourCC subtype) override { return find(subtype) ? QM2_OK : QM2_ERR_NOT_FOUND; }

    QM2Result CreateInstance(QM2FourCC type, QM2FourCC subtype, IQM2Component*& component) override {
        // Cleared before the checks, so a refused request leaves null and not a stale pointer.
        component = nullptr;
        if (type != m_type)
            return QM2_ERR_INVALID_PARAM;
        const Codec* codec = find(subtype);
        return codec ? codec->create(component, QM2_ERR_UNSUPPORTED) : QM2_ERR_UNSUPPORTED;
    }

    QM2Result DestroyInstance(QM2FourCC type, QM2FourCC subtype, IQM2Component* component) override {
        return type == m_type && takesBack(subtype) ? destroyComponent(component) : QM2_ERR_INVALID_PARAM;
    }

protected:
    // Decides only what DestroyInstance accepts. An override can take back subtypes the table
    // lacks without making them creatable.
    virtual bool takesBack(QM2FourCC subtype) const { return find(subtype) != nullptr; }

private:
    const Codec* find(QM2FourCC subtype) const {
        // With duplicate subtypes the first entry wins.
        const auto codec = std::ranges::find(m_codecs, subtype, &Codec::subtype);
        return codec == m_codecs.end() ? nullptr : &*codec;
    }

    const QM2FourCC m_type;
    const std::span<const Codec> m_codecs;
};
