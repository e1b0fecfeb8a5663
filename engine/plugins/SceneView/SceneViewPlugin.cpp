#include "engine/common/OneComponentPlugin.h"
#include "engine/plugins/SceneView/display/CQM2SceneView.h"
#include "engine/plugins/SceneView/render/CWinOpenGLDisplay.h"

namespace {

/// The display as the plug-in hands it out: plain video goes to the reader, the rest through OpenGL ES.
struct WindowSceneView final : CQM2SceneView {
    WindowSceneView() : CQM2SceneView([] { return std::make_unique<CWinOpenGLDisplay>(); }) {}
};

class CQM2PluginSceneView final : public OneComponentPlugin<fourcc::kDisplay, WindowSceneView> {};

} // namespace

QM2_EXPORT_PLUGIN(CQM2PluginSceneView)
