// An evaluation of the fisheye views' geometry on the CPU, written from their description and not from their code:
// where on the screen a point of the picture appears.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace geometry {

using Vec2 = std::array<double, 2>;
using Vec3 = std::array<double, 3>;
/// Row-major: m[row][column].
using Matrix = std::array<std::array<double, 4>, 4>;

Matrix identity();
Matrix operator*(const Matrix& a, const Matrix& b);
Matrix frustum(double left, double right, double bottom, double top, double near, double far);
Matrix lookAt(Vec3 eye, Vec3 centre, Vec3 up);
/// The views turn by the opposite of the angle that they name, in degrees whose pi is 3.14159.
Matrix viewRotation(double degrees, Vec3 axis);
Matrix translation(Vec3 offset);
Matrix scaling(Vec3 factors);

/// One drawn surface: a viewport of the window (from the bottom left), the matrix that takes the surface there, the
/// surface over its parameters and the point of the picture that each parameter pair shows.
struct Pane {
    std::array<int, 4> viewport{};
    Matrix mvp = identity();
    std::function<Vec3(double, double)> position;
    std::function<std::optional<Vec2>(double, double)> sample; ///< none where the view paints black
    Vec2 firstRange{0, 6.2832};
    Vec2 secondRange{0, 1.5708};
    bool depthTested = false;
};

/// The mode's panes in a window of that size, in their state after a few undisturbed frames; the half sphere with
/// neither background nor start animation.
std::vector<Pane> panesOf(int mode, int width, int height);

/// Where the picture point `picture` (texture units) appears, in window pixels from the top left, when it is shown
/// at a size that can be told (a dot of `dotRadius` texture units neither vanishes nor smears); none otherwise.
std::optional<Vec2> screenPoint(const Pane& pane, Vec2 picture, int windowHeight, double dotRadius);

} // namespace geometry
