#include "engine/include/QM2PluginExport.h"
#include "engine/plugins/StreamIntake/splitter/CMulStreamIntake.h"
#include "engine/plugins/StreamIntake/splitter/CStreamIntake.h"

namespace {

class CQM2PluginSourceSpliter final : public IQM2Plugin {
public:
    QM2Result QueryType(QM2FourCC type) override { return type == fourcc::kSplitter ? QM2_OK : QM2_ERR_NOT_FOUND; }
    QM2Result QuerySubType(QM2FourCC) override { return QM2_ERR_NOT_FOUND; }

    QM2Result CreateInstance(QM2FourCC type, QM2FourCC subtype, IQM2Component*& component) override {
        component = nullptr;
        if (type == fourcc::kSplitter && subtype == fourcc::kSplitter)
            return createComponent<intake::CStreamIntake>(component);
        if (type == fourcc::kSplitter && subtype == fourcc::kMultiSplitter)
            return createComponent<intake::CMulStreamIntake>(component);
        return QM2_ERR_MEM_NOT_ENGOUGH;
    }

    QM2Result DestroyInstance(QM2FourCC, QM2FourCC, IQM2Component* component) override {
        return destroyComponent(component);
    }
};

} // namespace

QM2_EXPORT_PLUGIN(CQM2PluginSourceSpliter)
