// Column-major 4x4 matrices (element index = column x 4 + row), as every effect keeps them.
#pragma once

#include <array>

using Mat4 = std::array<float, 16>;

Mat4 identityMatrix();

/// result := lhs x rhs, in double precision; result may be lhs or rhs.
void MatrixMultiply(Mat4& result, const Mat4& lhs, const Mat4& rhs);
void MatrixLookAt(Mat4& result, float eyeX, float eyeY, float eyeZ, float centreX, float centreY, float centreZ,
                  float upX, float upY, float upZ);

/// m := m x Q, Q being the glRotate matrix of -degrees about the axis as given (not normalised); pi is 3.14159.
void rotate(Mat4& m, float degrees, float x, float y, float z);
/// m := m x T(x, y, z).
void translate(Mat4& m, float x, float y, float z);
/// m := m x diag(x, y, z, 1).
void scale(Mat4& m, float x, float y, float z);

/// The matrices of one camera: model, projection and view, with a short save stack for the model.
struct RotTranMatrix {
    void identity() { model = identityMatrix(); }
    /// At most nine pushes may be outstanding; further ones are dropped, and so are pops of an empty stack.
    void push();
    void pop();
    void setProjectFrustum(float left, float right, float bottom, float top, float near, float far);
    /// projection x (view x model)
    const Mat4& finalMatrix();

    Mat4 model{};
    Mat4 projection{};
    Mat4 view{};
    Mat4 mvp{};
    std::array<Mat4, 10> stack{};
    int stackIndex = 0;
};
