#include "CDumpConvert.h"
#include "engine/include/QM2PluginExport.h"

namespace {

class CQM2PluginWinDumpConvert final : public IQM2Plugin {
public:
    QM2Result QueryType(QM2FourCC type) override { return type == fourcc::kDumpConvert ? QM2_OK : QM2_ERR_NOT_FOUND; }
    QM2Result QuerySubType(QM2FourCC subtype) override { return QueryType(subtype); }

    QM2Result CreateInstance(QM2FourCC type, QM2FourCC subtype, IQM2Component*& component) override {
        component = nullptr;
        return isOurs(type, subtype) ? createComponent<CDumpConvert>(component) : QM2_ERR_INVALID_PARAM;
    }

    QM2Result DestroyInstance(QM2FourCC type, QM2FourCC subtype, IQM2Component* component) override {
        return isOurs(type, subtype) ? destroyComponent(component) : QM2_ERR_INVALID_PARAM;
    }

private:
    static bool isOurs(QM2FourCC type, QM2FourCC subtype) { return type == fourcc::kDumpConvert && subtype == type; }
};

} // namespace

QM2_EXPORT_PLUGIN(CQM2PluginWinDumpConvert)
