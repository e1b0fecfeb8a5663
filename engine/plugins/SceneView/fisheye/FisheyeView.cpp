/*
 * Gives the dewarping views their common steps: building a program and checking its inputs,
 * guarding a frame, and drawing the mesh with a matrix and picture planes. buildProgram() fills
 * m_program, which the uniform helpers and useProgram() read afterwards. The two ready checks log
 * and pass their flag on, so a view can leave its frame early.
 */
#include "FisheyeView.h"

#include "engine/platform/PlatLog.h"

#include <string_view>
#include <utility>

// The cast drops the fraction before the division, and the subtraction keeps it: 725.5 gives 2
// turns and returns 5.5. The angle has to fit an int32_t.
float wrapTurns(float degrees) {
    const auto turns = static_cast<int32_t>(degrees) / 360;
    return degrees - static_cast<float>(360 * turns);
}

namespace {

/// The names that the log gives a program's inputs.
const char* handleName(std::string_view input) {
    constexpr std::pair<std::string_view, const char*> kHandles[] = {
        {"aPosition", "maPositionHandle"},
        {"aTexCoor", "maTexCoorHandle"},
        {"uMVPMatrix", "muMVPMatrixHandle"},
        {"uMVPMatrixRect", "muMVPMatrixRectHandle"},
        {"tex_y", "MYHandle"},
        {"tex_u", "mUHandle"},
        {"tex_v", "mVHandle"},
        {"frad", "mRadHandle"},
        {"fratio", "maRatioHandle"},
        {"PlatFlag", "mFEPlatformHandle"},
        {"mode", "muC2RModeHandle"},
        {"viewportX", "muViewPortXHandle"},
        {"viewportY", "muViewPortYHandle"},
        {"viewportWidth", "muViewPortWidthHandle"},
        {"viewportHeight", "muViewPortHeightHandle"},
        {"projectNear", "muViewProjectNearHandle"},
        {"projectFar", "muViewProjectFarHandle"},
        {"fPt_Zm", "mnZoom"},
        {"fPt_L", "mnLeft"},
        {"fPt_R", "mnRight"},
        {"fPt_T", "mnTop"},
        {"fPt_B", "mnBottom"},
    };
    for (const auto& [name, handle] : kHandles)
        if (name == input)
            return handle;
    // Returning data() as a C string works because the callers pass null-terminated names, not
    // slices of a longer string.
    return input.data();
}

} // namespace

bool FisheyeView::buildProgram(const char* vertex, const std::string& fragment,
                               std::initializer_list<const char*> required, std::initializer_list<const char*> optional,
                               const char* step) {
    m_program.reset(gles::buildProgram(vertex, fragment.c_str()));
    const auto found = [this, step](const char* input) {
        if (glGetUniformLocation(m_program.get(), input) >= 0 || glGetAttribLocation(m_program.get(), input) >= 0)
            return true;
        PlatLogPrintVerbose("[VideoRender] %s::%s get %s error. ", name(), step, handleName(input));
        return false;
    };
    bool complete = static_cast<bool>(m_program);
    // found() stands before && so that a missing input does not stop the check, and each further
    // missing one is logged too.
    for (const char* input : required)
        complete = found(input) && complete;
    for (const char* input : optional)
        found(input);
    return complete;
}

bool FisheyeView::resourcesReady() const {
    if (!m_initResourceSuc)
        PlatLogPrintVerbose("[VideoRender] %s::Render mInitResourceSuc == false. ", name());
    return m_initResourceSuc;
}

bool FisheyeView::windowReady(bool ready, const char* flag) const {
    if (!ready)
        PlatLogPrintVerbose("[VideoRender] %s::Render %s == false. ", name(), flag);
    return ready;
}

void FisheyeView::useProgram(const Mat4& mvp, const gles::PlaneTextures& planes) const {
    // glUniform calls write to the program in use, so this comes before the matrix, the planes and
    // any later setUniform().
    glUseProgram(m_program.get());
    glUniformMatrix4fv(uniform("uMVPMatrix"), 1, GL_FALSE, mvp.data());
    gles::bindPlanes(m_program.get(), planes);
}

void FisheyeView::drawMesh(const Mat4& mvp, const gles::PlaneTextures& planes) const {
    useProgram(mvp, planes);
    m_mesh.draw(m_program.get());
}

// A 1600 by 800 window has ratio 2 and spans -2 to 2 across and -1 to 1 up, which keeps the
// picture undistorted.
void setWindowFrustum(RotTranMatrix& matrix, float windowRatio, float near, float far) {
    matrix.setProjectFrustum(-windowRatio, windowRatio, -1, 1, near, far);
}
