/*
 * Offers the video reader to the engine as a plugin: the engine asks whether a type is served,
 * then creates and destroys instances by type and subtype.
 */
#include "CQM2WIN32FrameDecode.h"
#include "engine/include/QM2PluginExport.h"

namespace {

/// Both subtypes are the same reader: QM2_CFG_PLAYER_CODEC_MODE decides how it decodes.
bool isReader(QM2FourCC type, QM2FourCC subtype) {
    return type == fourcc::kVideoReader && (subtype == fourcc::kHardware || subtype == fourcc::kSoftware);
}

class CQM2PluginWin32FrameDecode final : public IQM2Plugin {
public:
    QM2Result QueryType(QM2FourCC type) override { return type == fourcc::kVideoReader ? QM2_OK : QM2_ERR_NOT_FOUND; }
    // Accepts any subtype; it is CreateInstance that turns down an unknown one.
    QM2Result QuerySubType(QM2FourCC) override { return QM2_OK; }

    QM2Result CreateInstance(QM2FourCC type, QM2FourCC subtype, IQM2Component*& component) override {
        // Cleared first, so a refused request leaves the caller with null and not a stale pointer.
        component = nullptr;
        return isReader(type, subtype) ? createComponent<CQM2WIN32FrameDecode>(component) : QM2_ERR_INVALID_PARAM;
    }

    QM2Result DestroyInstance(QM2FourCC type, QM2FourCC subtype, IQM2Component* component) override {
        return isReader(type, subtype) ? destroyComponent(component) : QM2_ERR_INVALID_PARAM;
    }
};

} // namespace

QM2_EXPORT_PLUGIN(CQM2PluginWin32FrameDecode)
