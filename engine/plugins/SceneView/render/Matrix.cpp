/*
 * Builds and combines 4 by 4 matrices stored by columns, as GL reads them: row r of column c is
 * element c * 4 + r. The helpers that take a matrix to modify multiply on its right, so the step
 * added last acts on a vertex first. RotTranMatrix keeps projection, view and model apart until
 * finalMatrix joins them.
 */
#include "Matrix.h"

#include <cmath>

namespace {

/// The views' own value of pi, which their angles are built on.
constexpr float kPi = 3.14159f;

} // namespace

Mat4 identityMatrix() {
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

// Works on copies, so result may be the same matrix as lhs or rhs; rotate and finalMatrix depend
// on that. Sums are kept in double and rounded once.
void MatrixMultiply(Mat4& result, const Mat4& lhs, const Mat4& rhs) {
    std::array<double, 16> a{}, b{};
    for (int i = 0; i < 16; ++i) {
        a[i] = lhs[i];
        b[i] = rhs[i];
    }
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row) {
            double sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += a[k * 4 + row] * b[column * 4 + k];
            result[column * 4 + row] = static_cast<float>(sum);
        }
}

// Eye and centre must differ and up must not be parallel to the line between them, or a length of
// zero is divided by. up need not have unit length.
void MatrixLookAt(Mat4& result, float eyeX, float eyeY, float eyeZ, float centreX, float centreY, float centreZ,
                  float upX, float upY, float upZ) {
    float fx = centreX - eyeX, fy = centreY - eyeY, fz = centreZ - eyeZ;
    const auto invLength = [](float x, float y, float z) {
        return static_cast<float>(1.0 / std::sqrt(double{x} * x + double{y} * y + double{z} * z));
    };
    const float rlf = invLength(fx, fy, fz);
    fx *= rlf, fy *= rlf, fz *= rlf;
    float sx = fy * upZ - fz * upY, sy = fz * upX - fx * upZ, sz = fx * upY - fy * upX;
    const float rls = invLength(sx, sy, sz);
    sx *= rls, sy *= rls, sz *= rls;
    const float ux = sy * fz - sz * fy, uy = sz * fx - sx * fz, uz = sx * fy - sy * fx;
    result = {sx, ux, -fx, 0, sy, uy, -fy, 0, sz, uz, -fz, 0, 0, 0, 0, 1};
    // Added on the right, so the eye moves to the origin before the axes are turned.
    translate(result, -eyeX, -eyeY, -eyeZ);
}

// The axis must have unit length, as it is not normalised here. Positive angles turn clockwise
// when seen from the axis's tip: 90 degrees about z takes (1, 0, 0) to (0, -1, 0).
void rotate(Mat4& m, float degrees, float x, float y, float z) {
    const float radians = degrees * kPi / 180;
    const auto s = static_cast<float>(std::sin(double{radians}));
    const auto c = static_cast<float>(std::cos(double{radians}));
    const float n = 1 - c;
    Mat4 q{};
    q[0] = x * x * n + c;
    q[1] = x * y * n - z * s;
    q[2] = x * z * n + y * s;
    q[4] = x * y * n + z * s;
    q[5] = y * y * n + c;
    q[6] = y * z * n - x * s;
    q[8] = x * z * n - y * s;
    q[9] = y * z * n + x * s;
    q[10] = z * z * n + c;
    q[15] = 1;
    MatrixMultiply(m, m, q);
}

void translate(Mat4& m, float x, float y, float z) {
    // Only the last column changes and only the other three are read, so no copy is needed.
    for (int row = 0; row < 4; ++row)
        m[12 + row] += m[row] * x + m[4 + row] * y + m[8 + row] * z;
}

void scale(Mat4& m, float x, float y, float z) {
    for (int row = 0; row < 4; ++row) {
        m[row] *= x;
        m[4 + row] *= y;
        m[8 + row] *= z;
    }
}

void RotTranMatrix::push() {
    // The index moves before the write, so slot 0 stays unused and index 0 means empty. A push
    // onto a full stack is ignored, as is a pop from an empty one.
    if (stackIndex + 1 < static_cast<int>(stack.size()))
        stack[++stackIndex] = model;
}

void RotTranMatrix::pop() {
    if (stackIndex > 0)
        model = stack[stackIndex--];
}

// near and far are positive distances and each pair of limits must differ. With near 1 and far 10,
// z = -1 gives -1 and z = -10 gives 1 after the division by w, which element 11 sets to -z.
void RotTranMatrix::setProjectFrustum(float left, float right, float bottom, float top, float near, float far) {
    projection = {};
    projection[0] = 2 * near / (right - left);
    projection[5] = 2 * near / (top - bottom);
    projection[8] = (right + left) / (right - left);
    projection[9] = (top + bottom) / (top - bottom);
    projection[10] = (near + far) / (near - far);
    projection[11] = -1;
    projection[14] = 2 * near * far / (near - far);
}

// Yields projection * view * model. The reference is to the member, so the next call overwrites
// what it shows.
const Mat4& RotTranMatrix::finalMatrix() {
    MatrixMultiply(mvp, view, model);
    MatrixMultiply(mvp, projection, mvp);
    return mvp;
}
