// The overview beside a steerable view (modes 4 and 8): two squares side by side, and a program that brightens on
// the overview what the steerable view shows.
#pragma once

#include "FisheyeView.h"

namespace highlight {

/// Samples the dome as fir = frad (1 - t / (pi / 2)) turned half round the picture's centre; with `mode` 1 the
/// fragments that the steerable camera (`uMVPMatrixRect`) would show in its viewport are brightened.
extern const char kVertex[];
extern const char kFragmentBody[];

/// Viewports (x, y, width, height, from the bottom left) of the overview and of the steerable view.
struct Squares {
    std::array<int, 4> overview{};
    std::array<int, 4> steerable{};
};
Squares layout(int width, int height);

/// Sets the uniforms that tell the overview where the steerable view looks.
void setUniforms(GLuint program, float mode, const std::array<int, 4>& steerable, const Mat4& steerableMatrix,
                 float near, float far);

} // namespace highlight

/// A view of two squares: the steerable one (index 0) and the overview (index 1) that brightens its part.
class HighlightMapView : public FisheyeView {
protected:
    HighlightMapView(float near, float far) : m_near(near), m_far(far) {}

    /// Builds the dome and the program; -1 when one of `required` is missing.
    int initializeMap(std::initializer_list<const char*> required);
    /// Sets the squares up for the window and clears; false while nothing may be drawn.
    bool beginFrame(const EffectFrame& frame);
    /// Draws square `index` with the camera that its matrix holds; the steerable one's sets the highlight.
    void drawSquare(size_t index, const gles::PlaneTextures& planes);

    std::array<RotTranMatrix, 2> m_matrices;
    std::array<std::array<int, 4>, 2> m_viewports{};

private:
    const float m_near, m_far;
    Mat4 m_highlight{};
};
