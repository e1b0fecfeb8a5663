/*
 * Draws the dome in two squares side by side, a steerable view and an overview in which the part
 * seen by the steerable one is brightened. beginFrame() prepares the window and clears it once for
 * both squares, then drawSquare() draws one at a time. Square 0 has to come first, because it
 * stores the matrix in m_highlight that square 1 compares against.
 */
#include "HighlightMap.h"

namespace highlight {

// Each vertex goes through two matrices: that of the square being drawn, and the steerable one,
// whose result only serves the highlight test.
const char kVertex[] = R"(
attribute vec3 aPosition;
attribute vec2 aTexCoor;
uniform mat4 uMVPMatrix;
uniform mat4 uMVPMatrixRect;
varying highp vec2 vTextureCoord;
varying highp vec4 vPositionRect;
void main() {
    gl_Position = uMVPMatrix * vec4(aPosition, 1.0);
    vPositionRect = uMVPMatrixRect * vec4(aPosition, 1.0);
    vTextureCoord = aTexCoor;
}
)";

// The radius falls linearly from frad at the rim to 0 at the pole. The window tests amount to each
// component of q lying within -1 to 1, that is, inside the steerable frustum.
const char kFragmentBody[] = R"(
uniform float frad;
uniform float mode;
uniform float viewportX;
uniform float viewportY;
uniform float viewportWidth;
uniform float viewportHeight;
uniform float projectNear;
uniform float projectFar;
varying highp vec4 vPositionRect;
void main() {
    float s = vTextureCoord.s;
    float t = vTextureCoord.t;
    float fir = frad * (1.0 - t / 1.570795);
    vec4 colour = pictureAt(vec2(0.5 - fir * sin(s) / 2.0, fir * cos(s) / 2.0 + 0.5));
    if (mode == 1.0) {
        vec3 q = vPositionRect.xyz / abs(vPositionRect.w);
        float x = viewportWidth / 2.0 * q.x + viewportX + viewportWidth / 2.0;
        float y = viewportHeight / 2.0 * q.y + viewportY + viewportHeight / 2.0;
        float z = (projectFar - projectNear) * q.z / 2.0 + (projectFar + projectNear) / 2.0;
        if (x >= viewportX && x <= viewportX + viewportWidth && y >= viewportY && y <= viewportY + viewportHeight &&
            z >= projectNear && z <= projectFar)
            colour += vec4(0.3, 0.3, 0.3, 1.0);
    }
    gl_FragColor = colour;
}
)";

// The squares are as large as the window allows: 1920 by 1080 takes the second case, with margin
// 12, side 948 and bottom 66, so they start at x = 12 and 960.
Squares layout(int width, int height) {
    int margin = 0, side = 0, left = 0, bottom = 0;
    if (width / 2 > height) {
        margin = height / 75;
        side = height - 2 * margin;
        left = (width - 2 * side) / 2;
        bottom = margin;
    } else {
        margin = width / 150;
        side = (width - 2 * margin) / 2;
        left = margin;
        bottom = (height - side) / 2;
    }
    return {{left, bottom, side, side}, {left + side, bottom, side, side}};
}

// The program must already be in use, since glUniform writes to the current one. The rectangle is
// given as x, y, width, height.
void setUniforms(GLuint program, float mode, const std::array<int, 4>& steerable, const Mat4& steerableMatrix,
                 float near, float far) {
    const auto set = [program](const char* name, float value) {
        glUniform1f(glGetUniformLocation(program, name), value);
    };
    glUniformMatrix4fv(glGetUniformLocation(program, "uMVPMatrixRect"), 1, GL_FALSE, steerableMatrix.data());
    set("mode", mode);
    set("viewportX", static_cast<float>(steerable[0]));
    set("viewportY", static_cast<float>(steerable[1]));
    set("viewportWidth", static_cast<float>(steerable[2]));
    set("viewportHeight", static_cast<float>(steerable[3]));
    set("projectNear", near);
    set("projectFar", far);
}

} // namespace highlight

int HighlightMapView::initializeMap(std::initializer_list<const char*> required) {
    m_mesh.build([](double a, double b) { return DomeMesh::domeVertex(a, b); });
    m_initResourceSuc = buildProgram(highlight::kVertex, shaders::fragment(highlight::kFragmentBody), required);
    SetEnableGLDepth(false);
    return m_initResourceSuc ? 0 : -1;
}

bool HighlightMapView::beginFrame(const EffectFrame& frame) {
    if (!resourcesReady())
        return false;
    const bool ready = m_window.update(frame.displayWidth, frame.displayHeight, [this](int width, int height) {
        const highlight::Squares squares = highlight::layout(width, height);
        m_viewports = {squares.steerable, squares.overview};
        // The ratio is 1 whatever the window's shape, because both viewports are square.
        for (RotTranMatrix& matrix : m_matrices)
            setWindowFrustum(matrix, 1.0f, m_near, m_far);
    });
    if (ready)
        ClearFrame();
    return windowReady(ready);
}

// Needs a matrix that was pushed beforehand, because it pops it at the end. The index doubles as
// the shader's mode, so only square 1 is brightened.
void HighlightMapView::drawSquare(size_t index, const gles::PlaneTextures& planes) {
    RotTranMatrix& matrix = m_matrices[index];
    // The overview drawn next shows brightened just what the steerable square shows.
    if (index == 0)
        m_highlight = matrix.finalMatrix();
    const auto& viewport = m_viewports[index];
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    useProgram(matrix.finalMatrix(), planes);
    highlight::setUniforms(m_program.get(), static_cast<float>(index), m_viewports[0], m_highlight, m_near, m_far);
    setUniform("frad", 0.998f);
    m_mesh.draw(m_program.get());
    matrix.pop();
}
