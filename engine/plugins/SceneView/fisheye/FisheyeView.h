// What the dewarping views share: their program, their mesh and the way they set themselves up for a window.
#pragma once

#include "DomeMesh.h"
#include "engine/plugins/SceneView/render/GlesRenderEffect.h"
#include "engine/plugins/SceneView/render/Shaders.h"

#include <initializer_list>
#include <string>

/// Angles are wrapped by whole turns, towards zero, as the views keep them: 370 becomes 10, -370 becomes -10.
float wrapTurns(float degrees);

/// Where the dewarping views keep their shared fields in the view-status record, in bytes. A view of several cameras
/// keeps the camera fields of its camera n (from 0) at 4 n bytes further. Each view adds fields of its own.
struct DomeStatus {
    static constexpr size_t kCamZ = 0;
    static constexpr size_t kTranZ = 16;
    static constexpr size_t kRotZ = 32;
    static constexpr size_t kTranY = 48;
    static constexpr size_t kAngleZ = 64;
    static constexpr size_t kTz = 80;
    static constexpr size_t kZAngle = 96;
    static constexpr size_t kCruise = 192;
    static constexpr size_t kCruiseVelocity = 200;
};

/// A view that draws one program, over the dome mesh unless it says otherwise.
class FisheyeView : public GlesRenderEffect {
protected:
    /// Builds the program; false when it failed or one of `required` has no location. A missing one of `optional` is
    /// only noted, as done in `step`.
    bool buildProgram(const char* vertex, const std::string& fragment, std::initializer_list<const char*> required,
                      std::initializer_list<const char*> optional = {}, const char* step = "");
    /// Whether the program was built; each frame without it is noted.
    bool resourcesReady() const;
    /// Whether the window is large enough to draw into; each frame without it is noted, under the view's `flag`.
    bool windowReady(bool ready, const char* flag = "m_nInit") const;
    GLint uniform(const char* name) const { return glGetUniformLocation(m_program.get(), name); }
    void setUniform(const char* name, float value) const { glUniform1f(uniform(name), value); }
    /// Uses the program with the matrix and the planes, and draws the mesh.
    void drawMesh(const Mat4& mvp, const gles::PlaneTextures& planes) const;
    void useProgram(const Mat4& mvp, const gles::PlaneTextures& planes) const;

    gles::Program m_program;
    DomeMesh m_mesh;
    bool m_initResourceSuc = false;
    WindowFit m_window;
};

/// The frustum every dome view uses: width / height by 2 high at `near`.
void setWindowFrustum(RotTranMatrix& matrix, float windowRatio, float near, float far);
