/*
 * A plug-in that makes samples of one subtype, fixed at build time by SUBTYPE. It accepts the
 * sample type whatever the subtype and refuses a foreign subtype only in CreateInstance, which is
 * what makes a hub try the next plug-in.
 */
#include "Sample.h"
#include "engine/include/QM2PluginExport.h"

namespace {

constexpr QM2FourCC kSubtype = makeFourCC(SUBTYPE);

struct OwnSample final : Sample {
    OwnSample() { madeBy = kSubtype; }
    ~OwnSample() override {
        // Calling an empty std::function throws, which would end the process in a destructor.
        if (onDestruction)
            onDestruction();
    }
};

class SamplePlugin final : public IQM2Plugin {
public:
    QM2Result QueryType(QM2FourCC type) override { return type == kSampleType ? QM2_OK : QM2_ERR_NOT_FOUND; }
    QM2Result QuerySubType(QM2FourCC) override { return QM2_ERR_NOT_FOUND; }
    QM2Result CreateInstance(QM2FourCC, QM2FourCC subtype, IQM2Component*& component) override {
        return subtype == kSubtype ? createComponent<OwnSample>(component) : QM2_ERR_NOTSUPPORT_FILE;
    }
    QM2Result DestroyInstance(QM2FourCC, QM2FourCC subtype, IQM2Component* component) override {
        return subtype == kSubtype ? destroyComponent(component) : QM2_ERR_UNSUPPORTED;
    }
};

} // namespace

QM2_EXPORT_PLUGIN(SamplePlugin)
