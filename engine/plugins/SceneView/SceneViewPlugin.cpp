#include "engine/include/QM2PluginExport.h"
#include "engine/plugins/SceneView/display/CQM2SceneView.h"
#include "engine/plugins/SceneView/render/CWinOpenGLDisplay.h"

namespace {

/// The display as the plug-in hands it out: plain video goes to the reader, the rest through OpenGL ES.
struct WindowSceneView final : CQM2SceneView {
    WindowSceneView() : CQM2SceneView([] { return std::make_unique<CWinOpenGLDisplay>(); }) {}
};

bool isDisplay(QM2FourCC type, QM2FourCC subtype) {
    return type == fourcc::kDisplay && subtype == fourcc::kDisplay;
}

class CQM2PluginSceneView final : public IQM2Plugin {
public:
    QM2Result QueryType(QM2FourCC type) override { return type == fourcc::kDisplay ? QM2_OK : QM2_ERR_NOT_FOUND; }
    QM2Result QuerySubType(QM2FourCC subtype) override { return QueryType(subtype); }

    QM2Result CreateInstance(QM2FourCC type, QM2FourCC subtype, IQM2Component*& component) override {
        component = nullptr;
        return isDisplay(type, subtype) ? createComponent<WindowSceneView>(component) : QM2_ERR_INVALID_PARAM;
    }

    QM2Result DestroyInstance(QM2FourCC type, QM2FourCC subtype, IQM2Component* component) override {
        return isDisplay(type, subtype) ? destroyComponent(component) : QM2_ERR_INVALID_PARAM;
    }
};

} // namespace

QM2_EXPORT_PLUGIN(CQM2PluginSceneView)
