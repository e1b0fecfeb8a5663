#include "FisheyeView.h"

#include "engine/platform/PlatLog.h"

float wrapTurns(float degrees) {
    const auto turns = static_cast<int32_t>(degrees) / 360;
    return degrees - static_cast<float>(360 * turns);
}

bool FisheyeView::buildProgram(const char* vertex, const std::string& fragment,
                               std::initializer_list<const char*> required) {
    m_program.reset(gles::buildProgram(vertex, fragment.c_str()));
    bool complete = static_cast<bool>(m_program);
    for (const char* name : required)
        if (glGetUniformLocation(m_program.get(), name) < 0 && glGetAttribLocation(m_program.get(), name) < 0) {
            PlatLogPrintVerbose("[VideoRender] fisheye view:: get %s error. ", name);
            complete = false;
        }
    return complete;
}

void FisheyeView::useProgram(const Mat4& mvp, const gles::PlaneTextures& planes) const {
    glUseProgram(m_program.get());
    glUniformMatrix4fv(uniform("uMVPMatrix"), 1, GL_FALSE, mvp.data());
    gles::bindPlanes(m_program.get(), planes);
}

void FisheyeView::drawMesh(const Mat4& mvp, const gles::PlaneTextures& planes) const {
    useProgram(mvp, planes);
    m_mesh.draw(m_program.get());
}

void setWindowFrustum(RotTranMatrix& matrix, float windowRatio, float near, float far) {
    matrix.setProjectFrustum(-windowRatio, windowRatio, -1, 1, near, far);
}
