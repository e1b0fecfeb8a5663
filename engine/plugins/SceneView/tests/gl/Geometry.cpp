/*
 * Works out where a point of the fisheye picture lands in the window, without a GPU. panesOf()
 * describes a mode as panes, each with a viewport, a matrix, a surface over two parameters and a
 * function from those parameters to picture coordinates. screenPoint() runs that last function
 * backwards: a grid search finds a start, solve() refines it, and project() carries the surface
 * point through the matrix into the viewport. Points that are cut off, too small, too large,
 * partly black or hidden give no result.
 */
#include "Geometry.h"

#include <cmath>
#include <limits>

namespace geometry {

namespace {

// viewRotation() and the sample in cylinderSphere() use this shorter pi, so a turn of 180 degrees
// misses a true half turn by about 0.0000027 radians. M_PI serves elsewhere, and the two are not
// interchangeable.
constexpr double kViewPi = 3.14159;
constexpr double kRadius = 6.0;

// The vector must not be zero, since its length is the divisor. For lookAt() this means that eye
// and centre differ and that `up` is not parallel to the line of sight.
Vec3 normalised(Vec3 v) {
    const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    return {v[0] / length, v[1] / length, v[2] / length};
}

Vec3 cross(Vec3 a, Vec3 b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// Takes p as a point with w = 1 and leaves the perspective division to project(), which has to
// look at w first.
std::array<double, 4> apply(const Matrix& m, Vec3 p) {
    std::array<double, 4> out{};
    for (int row = 0; row < 4; ++row)
        out[row] = m[row][0] * p[0] + m[row][1] * p[1] + m[row][2] * p[2] + m[row][3];
    return out;
}

// Here a runs round the z axis and b climbs from the rim at z = 0 to the pole at z = -6 * zScale.
// For example, a = 0 and b = 0 give (0, -6, 0).
Vec3 dome(double a, double b, double zScale = 1.0) {
    return {-kRadius * std::sin(a) * std::cos(b), -kRadius * std::cos(a) * std::cos(b),
            -kRadius * std::sin(b) * zScale};
}

/// The radius that the usual dome views sample at elevation t: linear from frad / 2 at the rim to 0 at the pole.
double equidistant(double t) {
    return 0.998 * (1 - t / 1.570795);
}

// At s = 0 on the rim this gives (0.5, 0.999), the side of the picture opposite to the one that
// multiView() samples there, (0.5, 0.001).
std::optional<Vec2> turnedHalf(double s, double t) {
    const double r = equidistant(t);
    return Vec2{0.5 - r * std::sin(s) / 2, r * std::cos(s) / 2 + 0.5};
}

// The up vector need not be perpendicular to the line of sight, as lookAt() keeps only its
// sideways part. The result is a plain shift by -eyeZ along z, provided that eyeZ is greater than
// -4.
Matrix domeCamera(double eyeZ) {
    return lookAt({0, 0, eyeZ}, {0, 0, -4}, {0, 4, -4});
}

struct Squares {
    std::array<int, 4> overview, steerable;
};

Squares squaresOf(int width, int height) {
    // Two squares side by side are bounded by the height only when half the width exceeds it. At
    // 1200 x 450 the margin is 6 and the side 438, with the squares starting at x = 162 and 600.
    if (width / 2 > height) {
        const int margin = height / 75, side = height - 2 * margin;
        return {{(width - 2 * side) / 2, margin, side, side}, {(width - 2 * side) / 2 + side, margin, side, side}};
    }
    // Here the width is the bound. At 800 x 450 the margin is 5 and the side 395, so the squares
    // start at x = 5 and 400, both at y = 27. The divisions are whole-number ones, so the order of
    // the operations matters.
    const int margin = width / 150, side = (width - 2 * margin) / 2;
    return {{margin, (height - side) / 2, side, side}, {margin + side, (height - side) / 2, side, side}};
}

std::vector<Pane> halfSphere(int width, int height) {
    // Overview with neither background nor start animation: the camera at 6.1, fratio at its largest, 0.5.
    Pane pane{{0, 0, width, height}};
    // With the near plane at 1 and the eye at 6.1, the view reaches 6.1 units up and down at the
    // rim's plane, so the rim of radius 6 just fits. The two half turns cancel but for the
    // rounding in kViewPi.
    pane.mvp = frustum(-double(width) / height, double(width) / height, -1, 1, 1, 25) * domeCamera(6.1) *
               viewRotation(180, {0, 0, 1}) * viewRotation(180, {0, 0, 1});
    pane.position = [](double a, double b) { return dome(a, b, 0.97); };
    pane.sample = [](double s, double t) -> std::optional<Vec2> {
        const double f = 1 - 0.2 * t;
        // The radius is the mean of a cosine and a linear falloff, both shrunk by f. At t =
        // 0.7854, f is 0.843 and r is about 0.508, while at t = 0 it is 0.998.
        const double r = 0.5 * 0.998 * f * std::cos(t) + 0.5 * 0.998 * f * (1 - t / 1.570795);
        return Vec2{0.5 - r * std::sin(s) / 2, 0.5 + r * std::cos(s) / 2};
    };
    return {pane};
}

std::vector<Pane> cylinderSide(int width, int height) {
    Pane pane{{0, 0, width, height}};
    pane.mvp = frustum(-double(width) / height, double(width) / height, -1, 1, 1, 20) *
               lookAt({0, 0, 2}, {0, 0, 0}, {0, 1, 0});
    // The strip is flat and 12 units wide, but the camera sees only about 3.56 units to either
    // side at 800 x 450. project() turns down whatever lies beyond that.
    pane.position = [](double s, double t) { return Vec3{-6 + 12 * s, 1.15 - 2.3 * t, 0}; };
    pane.sample = [](double s, double t) -> std::optional<Vec2> {
        // One run of s goes once round the picture, while t moves inwards from a radius of 0.499
        // to 0.099. The disc inside 0.099 is not shown at all.
        const double angle = 1.5708 - 6.2832 * (1 - s) - 2.035, r = 0.5 - (0.00179 + 0.8 * t) / 2;
        return Vec2{r * std::cos(angle) + 0.5, r * std::sin(angle) + 0.5};
    };
    // The default ranges are the radians of a dome, so a surface over 0 to 1 has to set its own,
    // which bound both the grid search and the accepted solutions.
    pane.firstRange = pane.secondRange = {0, 1};
    return {pane};
}

std::vector<Pane> multiView(int width, int height) {
    const int w = width / 2, h = height / 2;
    // Viewports count from the bottom left, so the order is bottom left, top left, top right,
    // bottom right. `offsets` goes by the same index.
    const std::array<std::array<int, 4>, 4> viewports{{{0, 0, w, h}, {0, h, w, h}, {w, h, w, h}, {w, 0, w, h}}};
    const std::array offsets{180.0, 270.0, 0.0, 90.0};
    std::vector<Pane> panes;
    for (size_t quadrant = 0; quadrant < 4; ++quadrant) {
        Pane pane{viewports[quadrant]};
        // The rightmost factor acts first: the dome turns by its quadrant's offset, then shifts,
        // then tilts, and only then meets the camera. Reordering the factors would tilt each
        // quadrant about another axis.
        pane.mvp = frustum(-1, 1, -1, 1, 1.5, 25) * domeCamera(2) * viewRotation(180, {0, 0, 1}) *
                   viewRotation(-55.0705986, {1, 0, 0}) * translation({0, 2.2072001, 1.0399932}) *
                   viewRotation(offsets[quadrant], {0, 0, 1});
        pane.position = [](double a, double b) { return dome(a, b); };
        pane.sample = [](double s, double t) -> std::optional<Vec2> {
            const double r = 0.998 * (1 - 0.2 * t) * (1 - t / 1.570795);
            return Vec2{r * std::sin(s) / 2 + 0.5, 0.5 - r * std::cos(s) / 2};
        };
        panes.push_back(pane);
    }
    return panes;
}

std::vector<Pane> overviewBeside(const Squares& squares, double overviewEye, const Matrix& steerableCamera,
                                 double near) {
    Pane steerable{squares.steerable}, overview{squares.overview};
    steerable.mvp = frustum(-1, 1, -1, 1, near, 25) * steerableCamera;
    overview.mvp = frustum(-1, 1, -1, 1, near, 25) * domeCamera(overviewEye);
    // Both panes share one surface and one sample and differ only in viewport and camera. Their
    // viewports are square, so the symmetrical frustum does not stretch the picture.
    for (Pane* pane : {&steerable, &overview}) {
        pane->position = [](double a, double b) { return dome(a, b); };
        pane->sample = turnedHalf;
    }
    return {steerable, overview};
}

std::vector<Pane> cylinderSphere(int width, int height, bool bowl) {
    const double blend = bowl ? 0.4 : 0.6, inner = bowl ? 0.0 : 0.1, zOffset = bowl ? -0.35 : -0.5;
    const double zScale = bowl ? 1.1 : 1.0619999, sOffset = bowl ? 1 : 0, sScale = bowl ? -1 : 1;
    const double camZ = (bowl ? 14.05 : 16.2) + 6, rotXBase = bowl ? -126.06 : -118.307;
    const double xMax = bowl ? 56.119995 : 58.123, xMin = bowl ? -4.3200073 : -1.0429993;
    const double below = bowl ? 0.378 : 0.158, middle = (xMax + xMin) / 2;
    // A straight line over the range from xMin to xMax, read at 0: it is 0 at the middle and
    // `below` at xMin. For the bowl the middle is 25.9, which gives 25.9 / 30.22 * 0.378, about
    // 0.324.
    const double tranY = (0 - middle) / (xMin - middle) * below;
    Pane pane{{0, 0, width, height}};
    pane.mvp = frustum(-double(width) / height, double(width) / height, -1, 1, 3, 33) *
               lookAt({0, 0, camZ}, {0, 0, 0}, {0, 1, 0}) * viewRotation(180, {1, 0, 0}) *
               viewRotation(180, {0, 1, 0}) * translation({0, tranY, 0}) * viewRotation(180 - rotXBase, {1, 0, 0}) *
               viewRotation(180, {0, 0, 1});
    // Without the cosine the wall keeps its radius of 6 and forms a cylinder, and with it the wall
    // closes to a point as b reaches its end.
    pane.position = [=](double a, double b) {
        const double h = bowl ? std::cos(b) : 1;
        return Vec3{-kRadius * std::sin(a) * h, -kRadius * std::cos(a) * h,
                    -kRadius * zScale * (zOffset + std::sin(b))};
    };
    pane.sample = [=](double a, double b) -> std::optional<Vec2> {
        // The size of rho falls from 0.998 at b = 0 to 0.998 * inner at the other end. The
        // cylinder therefore leaves out a disc in the middle of the picture, and the bowl reaches
        // the centre.
        const double rho =
            -0.998 * ((1 - blend) * (1 + 2 * (inner - 1) * b / kViewPi) + blend * (1 - (1 - inner) * std::sin(b)));
        return Vec2{sScale * (std::sin(a) * rho + 1) / 2 + sOffset, (std::cos(a) * rho + 1) / 2};
    };
    // The camera stands outside the surface, so a near part of the wall can cover a far one.
    // screenPoint() looks for that only when this is set.
    pane.depthTested = true;
    return {pane};
}

std::vector<Pane> wallThree(int width, int height) {
    const int halfWidth = width / 2, halfHeight = height / 2;
    // From 1 upwards the ratio is cut to a whole number: 399 x 224 gives 1.0 and not 1.78. Below 1
    // it stays exact, so 179 x 319 gives 0.561.
    const auto ratio = [](int w, int h) { return w / h > 0 ? double(w / h) : double(w) / h; };
    Pane panorama{{0, 0, width, halfHeight - 1}};
    // The quarter turn makes t run across the screen and s down it. At z = 0 the view spans 0.9 to
    // each side, so only s from about 0.23 to 0.77 and t from 0.05 to 0.95 are visible.
    panorama.mvp =
        frustum(-0.9, 0.9, -0.9, 0.9, 1, 30) * lookAt({0, 0, 1}, {0, 0, 0}, {0, 1, 0}) * viewRotation(90, {0, 0, 1});
    panorama.position = [](double s, double t) { return Vec3{-1.65 + 3.3 * s, -1 + 2 * t, 0}; };
    panorama.sample = [](double s, double t) -> std::optional<Vec2> {
        const double latitude = M_PI * s, longitude = M_PI * (1 - t);
        const double x = -std::sin(latitude) * std::cos(longitude), y = std::cos(latitude);
        const double z = std::sin(latitude) * std::sin(longitude);
        // The distance from the picture's centre grows evenly with the angle from the z axis. At s
        // = t = 0.5 the point is on that axis, so p is 0 and phi no longer matters, while z = 0
        // gives the rim at 0.5.
        const double phi = std::atan2(y, x) + M_PI, p = 0.5 * std::acos(z) / (M_PI / 2);
        return Vec2{p * std::cos(phi) + 0.5, p * std::sin(phi) + 0.5};
    };
    panorama.firstRange = panorama.secondRange = {0, 1};
    std::vector<Pane> panes{panorama};
    for (const auto& [x, yaw] : {std::pair{0, -50.4}, std::pair{halfWidth + 1, 50.4}}) {
        Pane pane{{x, halfHeight + 1, halfWidth - 1, halfHeight - 1}};
        const double r = ratio(halfWidth - 1, halfHeight - 1);
        pane.mvp = frustum(-r, r, -1, 1, 1.5, 25) * domeCamera(2) * translation({0, 0, 1.0486}) *
                   viewRotation(-yaw, {0, 1, 0});
        pane.position = [](double a, double b) { return dome(a, b, 0.97); };
        pane.sample = [](double s, double t) -> std::optional<Vec2> {
            const double r2 = equidistant(t);
            return Vec2{0.5 - r2 * std::sin(s) / 2, 0.5 + r2 * std::cos(s) / 2};
        };
        panes.push_back(pane);
    }
    return panes;
}

std::vector<Pane> wallOne(int width, int height, bool wide) {
    Pane pane{{0, 0, width, height}};
    // A factor of 0 presses the dome into a flat disc, and 1.25 stretches it in depth.
    const double eye = wide ? 6.4 : 6.0, zFactor = wide ? 0.0 : 1.25;
    pane.mvp = frustum(-double(width) / height, double(width) / height, -1, 1, 1, 30) * domeCamera(eye) *
               viewRotation(180, {0, 0, 1});
    pane.position = [=](double a, double b) {
        const Vec3 p = dome(a, b);
        return Vec3{p[0], p[1], p[2] * zFactor};
    };
    if (wide) {
        pane.sample = [](double a, double b) -> std::optional<Vec2> {
            const Vec2 p{1 - (1 - std::cos(b) * std::sin(a)) / 2, (1 - 1.6 * std::cos(b) * std::cos(a)) / 2};
            // Outside this ellipse the view is black. At mid height it ends 1.68 * 0.28125 =
            // 0.4725 from the centre, just before the picture's own edge at 0.5.
            const double rad = std::sqrt((p[0] - 0.5) * (p[0] - 0.5) / 0.079102 + (p[1] - 0.5) * (p[1] - 0.5) / 0.25);
            if (std::abs(p[0] - 0.5) >= 0.5 || std::abs(p[1] - 0.5) >= 0.5 || rad > 1.68)
                return std::nullopt;
            return p;
        };
    } else {
        pane.sample = [=](double a, double b) -> std::optional<Vec2> {
            const Vec3 p = dome(a, b);
            // As 0.8 * 1.25 is 1, the test is z + |y| > 4.8. At a = 0 the rim gives 6 and is
            // black, while b = 0.2 gives 5.88 - 1.19 = 4.69 and is shown.
            if (0.8 * p[2] * zFactor + p[1] > 4.8 || 0.8 * p[2] * zFactor - p[1] > 4.8)
                return std::nullopt;
            const double r = equidistant(b);
            return Vec2{r * std::sin(a) / 2 + 0.5, 0.5 - r * std::cos(a) / 2};
        };
    }
    return {pane};
}

} // namespace

Matrix identity() {
    Matrix m{};
    for (int i = 0; i < 4; ++i)
        m[i][i] = 1;
    return m;
}

Matrix operator*(const Matrix& a, const Matrix& b) {
    Matrix m{};
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            for (int k = 0; k < 4; ++k)
                m[row][column] += a[row][k] * b[k][column];
    return m;
}

// `near` and `far` are positive distances that land on depths -1 and 1. The -1 in the last row
// puts the distance in front of the eye into w, which project() relies on.
Matrix frustum(double left, double right, double bottom, double top, double near, double far) {
    Matrix m{};
    m[0][0] = 2 * near / (right - left);
    m[1][1] = 2 * near / (top - bottom);
    m[0][2] = (right + left) / (right - left);
    m[1][2] = (top + bottom) / (top - bottom);
    m[2][2] = -(far + near) / (far - near);
    m[2][3] = -2 * far * near / (far - near);
    m[3][2] = -1;
    return m;
}

Matrix lookAt(Vec3 eye, Vec3 centre, Vec3 up) {
    const Vec3 f = normalised({centre[0] - eye[0], centre[1] - eye[1], centre[2] - eye[2]});
    const Vec3 s = normalised(cross(f, up));
    const Vec3 u = cross(s, f);
    Matrix m = identity();
    for (int column = 0; column < 3; ++column) {
        m[0][column] = s[column];
        m[1][column] = u[column];
        m[2][column] = -f[column];
    }
    // The shift stands on the right so that the eye moves to the origin before the axes turn.
    return m * translation({-eye[0], -eye[1], -eye[2]});
}

// The axis must have length 1, as it is not normalised here. A call with 90 degrees about z takes
// (1, 0, 0) to (0, -1, 0).
Matrix viewRotation(double degrees, Vec3 axis) {
    // The rotation by the opposite angle: Rodrigues' formula with -theta.
    const double theta = -degrees * kViewPi / 180, c = std::cos(theta), s = std::sin(theta), n = 1 - c;
    const auto [x, y, z] = axis;
    Matrix m = identity();
    m[0] = {x * x * n + c, x * y * n - z * s, x * z * n + y * s, 0};
    m[1] = {x * y * n + z * s, y * y * n + c, y * z * n - x * s, 0};
    m[2] = {x * z * n - y * s, y * z * n + x * s, z * z * n + c, 0};
    return m;
}

Matrix translation(Vec3 offset) {
    Matrix m = identity();
    for (int row = 0; row < 3; ++row)
        m[row][3] = offset[row];
    return m;
}

Matrix scaling(Vec3 factors) {
    Matrix m = identity();
    for (int i = 0; i < 3; ++i)
        m[i][i] = factors[i];
    return m;
}

std::vector<Pane> panesOf(int mode, int width, int height) {
    switch (mode) {
    case 1: return halfSphere(width, height);
    case 2: return cylinderSide(width, height);
    case 3: return multiView(width, height);
    case 4:
        return overviewBeside(squaresOf(width, height), 6.2,
                              domeCamera(2) * viewRotation(180, {0, 0, 1}) * viewRotation(-45.5605965, {1, 0, 0}) *
                                  translation({0, 1.8790853, 1.3989465}) * viewRotation(180, {0, 0, 1}),
                              1.0);
    case 5: return cylinderSphere(width, height, false);
    case 6: return cylinderSphere(width, height, true);
    case 7: return wallThree(width, height);
    case 8: return overviewBeside(squaresOf(width, height), 9.2, domeCamera(2), 1.5);
    case 9: return wallOne(width, height, false);
    case 10: return wallOne(width, height, true);
    // Mode 0 and unknown modes have no panes, so a caller that loops over the result finds no
    // points.
    default: return {};
    }
}

namespace {

struct Projected {
    Vec2 pixel;
    double depth;
};

std::optional<Projected> project(const Pane& pane, double a, double b, int windowHeight) {
    const auto clip = apply(pane.mvp, pane.position(a, b));
    // At or behind the eye the division would fail or mirror the point into view.
    if (clip[3] <= 1e-9)
        return std::nullopt;
    const double x = clip[0] / clip[3], y = clip[1] / clip[3], z = clip[2] / clip[3];
    if (std::abs(x) > 1 || std::abs(y) > 1 || std::abs(z) > 1)
        return std::nullopt;
    const auto& [vx, vy, vw, vh] = pane.viewport;
    // The viewport counts from the bottom and the result from the top. The centre of a viewport
    // {0, 225, 400, 225} in a window 450 high is 337.5 from the bottom, so y becomes 112.5.
    return Projected{{vx + (x + 1) / 2 * vw, windowHeight - (vy + (y + 1) / 2 * vh)}, z};
}

// Infinity for a black sample lets the grid search pass over it without a case of its own.
double gap(const std::optional<Vec2>& p, Vec2 target) {
    return p ? std::hypot((*p)[0] - target[0], (*p)[1] - target[1]) : std::numeric_limits<double>::infinity();
}

/// Newton's steps from (a, b) towards the parameters that show `target`; false where the sample gives out.
bool solve(const Pane& pane, Vec2 target, double& a, double& b) {
    constexpr double h = 1e-6;
    // Each step measures the slopes by small forward differences and solves the 2 x 2 system for
    // the change in a and b. They are changed in place, even when the result is false, so callers
    // who need the start again pass copies.
    for (int step = 0; step < 20 && gap(pane.sample(a, b), target) > 1e-9; ++step) {
        const auto q = pane.sample(a, b), qa = pane.sample(a + h, b), qb = pane.sample(a, b + h);
        if (!q || !qa || !qb)
            return false;
        const double j00 = ((*qa)[0] - (*q)[0]) / h, j10 = ((*qa)[1] - (*q)[1]) / h;
        const double j01 = ((*qb)[0] - (*q)[0]) / h, j11 = ((*qb)[1] - (*q)[1]) / h;
        const double determinant = j00 * j11 - j01 * j10;
        // At a dome's pole each a shows the same picture point, so the slopes give no direction
        // and a step would divide by almost nothing.
        if (std::abs(determinant) < 1e-12)
            return false;
        const double ex = target[0] - (*q)[0], ey = target[1] - (*q)[1];
        a += (j11 * ex - j01 * ey) / determinant;
        b += (-j10 * ex + j00 * ey) / determinant;
    }
    return gap(pane.sample(a, b), target) <= 1e-6;
}

} // namespace

std::optional<Vec2> screenPoint(const Pane& pane, Vec2 picture, int windowHeight, double dotRadius) {
    // The parameters that show the point: the nearest of a grid, then Newton's steps.
    constexpr int kGrid = 240;
    const auto [a0, a1] = pane.firstRange;
    const auto [b0, b1] = pane.secondRange;
    double bestA = 0, bestB = 0, best = std::numeric_limits<double>::infinity();
    // The grid gives Newton's steps a start near the solution. On a dome its points lie about
    // 0.026 radians apart in a.
    for (int i = 0; i <= kGrid; ++i)
        for (int j = 0; j <= kGrid; ++j) {
            const double a = a0 + (a1 - a0) * i / kGrid, b = b0 + (b1 - b0) * j / kGrid;
            if (const double g = gap(pane.sample(a, b), picture); g < best)
                best = g, bestA = a, bestB = b;
        }
    // The steps may wander outside the drawn surface. Such a solution is turned down and not
    // wrapped round, even if it lies just past the seam.
    if (!solve(pane, picture, bestA, bestB) || bestA < a0 || bestA > a1 || bestB < b0 || bestB > b1)
        return std::nullopt;
    const auto centre = project(pane, bestA, bestB, windowHeight);
    if (!centre)
        return std::nullopt;
    // How large the dot appears: its picture radius carried through both mappings.
    const auto p = *pane.sample(bestA, bestB);
    for (const Vec2 direction : {Vec2{1, 0}, Vec2{0, 1}}) {
        const double e = 1e-4;
        double a = bestA, b = bestB;
        if (!solve(pane, {p[0] + direction[0] * e, p[1] + direction[1] * e}, a, b))
            return std::nullopt;
        const auto moved = project(pane, a, b, windowHeight);
        if (!moved)
            return std::nullopt;
        // The shift in pixels for a move of 1e-4 texture units, scaled to the dot's radius. A
        // shift of 0.05 pixels and a radius of 0.01 would give 5 pixels, which is within the
        // limits.
        const double pixels =
            std::hypot(moved->pixel[0] - centre->pixel[0], moved->pixel[1] - centre->pixel[1]) / e * dotRadius;
        if (pixels < 1.5 || pixels > 14)
            return std::nullopt;
    }
    // A dot that the view paints black in part would have its centre moved.
    for (int step = 0; step < 8; ++step) {
        const double angle = step * M_PI / 4;
        // Eight points at one and a half radii must all be drawn, which leaves a margin of half a
        // radius round the dot.
        const Vec2 edge{p[0] + dotRadius * 1.5 * std::cos(angle), p[1] + dotRadius * 1.5 * std::sin(angle)};
        double a = bestA, b = bestB;
        if (!solve(pane, edge, a, b))
            return std::nullopt;
        if (!pane.sample(a, b) || a < a0 || a > a1 || b < b0 || b > b1 || !project(pane, a, b, windowHeight))
            return std::nullopt;
    }
    if (pane.depthTested) {
        // Hidden behind a nearer part of the same surface.
        constexpr int kCheck = 400;
        for (int i = 0; i <= kCheck; ++i)
            for (int j = 0; j <= kCheck / 4; ++j) {
                const auto other =
                    project(pane, a0 + (a1 - a0) * i / kCheck, b0 + (b1 - b0) * j * 4 / kCheck, windowHeight);
                // A smaller depth is nearer. The margin of 1e-3 keeps the surface right around the
                // dot from counting as its own cover.
                if (other && other->depth < centre->depth - 1e-3 &&
                    std::hypot(other->pixel[0] - centre->pixel[0], other->pixel[1] - centre->pixel[1]) < 3)
                    return std::nullopt;
            }
    }
    return centre->pixel;
}

} // namespace geometry
