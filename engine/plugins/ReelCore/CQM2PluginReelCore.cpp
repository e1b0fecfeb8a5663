#include "engine/include/QM2PluginExport.h"
#include "stream/CQM2MediaOutputStream.h"
#include "utility/CQM2PlayerUtility.h"

/// Makes players, and the output streams that they in turn ask the plug-in manager for.
class CQM2PluginReelCore final : public IQM2Plugin {
public:
    // Decoders are claimed and then refused; the plug-in manager moves on to the next plug-in.
    QM2Result QueryType(QM2FourCC type) override {
        return isMadeHere(type) || type == fourcc::kDecoder ? QM2_OK : QM2_ERR_UNSUPPORTED;
    }

    QM2Result QuerySubType(QM2FourCC subtype) override { return subtype == 1 ? QM2_OK : QM2_ERR_UNSUPPORTED; }

    QM2Result CreateInstance(QM2FourCC type, QM2FourCC, IQM2Component*& component) override {
        component = nullptr;
        switch (type) {
        case fourcc::kPlayer: return createComponent<CQM2PlayerUtility>(component, QM2_ERR_UNSUPPORTED);
        case fourcc::kOutputStream: return createComponent<CQM2MediaOutputStreamEx>(component, QM2_ERR_UNSUPPORTED);
        default: return QM2_ERR_UNSUPPORTED;
        }
    }

    QM2Result DestroyInstance(QM2FourCC type, QM2FourCC, IQM2Component* component) override {
        return component && !isMadeHere(type) ? QM2_ERR_UNSUPPORTED : destroyComponent(component);
    }

private:
    static bool isMadeHere(QM2FourCC type) { return type == fourcc::kPlayer || type == fourcc::kOutputStream; }
};

QM2_EXPORT_PLUGIN(CQM2PluginReelCore)
