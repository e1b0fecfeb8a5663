/*
 * Offers the module hub one component, the capture sink, under the recorder type. Subtypes are
 * ignored, and a component is destroyed under the type it was created with.
 */
#include "CQM3CaptureSink.h"
#include "engine/include/QM2PluginExport.h"

namespace {

class CQM2PluginCaptureSink final : public IQM2Plugin {
public:
    QM2Result QueryType(QM2FourCC type) override { return type == fourcc::kRecorder ? QM2_OK : QM2_ERR_UNSUPPORTED; }
    QM2Result QuerySubType(QM2FourCC) override { return QM2_OK; }

    QM2Result CreateInstance(QM2FourCC type, QM2FourCC, IQM2Component*& component) override {
        component = nullptr;
        return type == fourcc::kRecorder ? createComponent<CQM3CaptureSink>(component, QM2_ERR_UNSUPPORTED)
                                         : QM2_ERR_UNSUPPORTED;
    }

    QM2Result DestroyInstance(QM2FourCC type, QM2FourCC, IQM2Component* component) override {
        // Only a real component of another type is refused; null goes on to destroyComponent
        // whatever the type.
        return component && type != fourcc::kRecorder ? QM2_ERR_UNSUPPORTED : destroyComponent(component);
    }
};

} // namespace

QM2_EXPORT_PLUGIN(CQM2PluginCaptureSink)
