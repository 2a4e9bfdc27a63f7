/*
 * Keeps a view matrix, a projection matrix and their product, all in the row-vector convention: a
 * point is multiplied by the matrix, and the translation sits in the bottom row. SetView and
 * SetProjection replace only their own matrix. viewProjection_ and its inverse change only after
 * Update multiplies view by projection, so callers set both matrices and call Update before
 * reading the product. The getters copy a matrix into the caller's storage and return that same
 * pointer.
 */
#include "graphics/effects/camera.h"

#include <cmath>

namespace vell {

namespace {

struct Vector3 {
    float x, y, z;
};

Vector3 Subtract(const Vector3& a, const Vector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vector3 Cross(const Vector3& a, const Vector3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// A zero-length vector comes back unchanged instead of being divided by zero.
Vector3 Normalize(const Vector3& v) {
    const float length = std::sqrt(Dot(v, v));
    return length > 0.0f ? Vector3{v.x / length, v.y / length, v.z / length} : v;
}

Matrix4 Identity() {
    Matrix4 m;
    for (int i = 0; i < 4; ++i) m.m[i][i] = 1.0f;
    return m;
}

// Accumulates into r with +=, so it relies on a fresh Matrix4 starting at all zeros; Identity
// relies on the same thing by setting only the diagonal.
Matrix4 Multiply(const Matrix4& a, const Matrix4& b) {
    Matrix4 r;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            for (int k = 0; k < 4; ++k) r.m[i][j] += a.m[i][k] * b.m[k][j];
        }
    }
    return r;
}

// A null out copies nothing and returns null.
Matrix4* CopyOut(const Matrix4& m, Matrix4* out) {
    if (out) *out = m;
    return out;
}

}  // namespace

Camera::Camera() : view_(Identity()), projection_(Identity()), viewProjection_(Identity()) {}

void Camera::Update() { viewProjection_ = Multiply(view_, projection_); }

bool Camera::SetView(const float* eye, const float* target) {
    if (!eye || !target) return false;
    const Vector3 from{eye[0], eye[1], eye[2]};
    // Builds a left-handed look-at. z points from eye to target, x is world up crossed with z, and
    // y completes the basis, so no roll is applied.
    const Vector3 zAxis = Normalize(Subtract({target[0], target[1], target[2]}, from));
    const Vector3 xAxis = Normalize(Cross({0.0f, 1.0f, 0.0f}, zAxis));
    const Vector3 yAxis = Cross(zAxis, xAxis);
    view_ = {{
        {xAxis.x, yAxis.x, zAxis.x, 0.0f},
        {xAxis.y, yAxis.y, zAxis.y, 0.0f},
        {xAxis.z, yAxis.z, zAxis.z, 0.0f},
        {-Dot(xAxis, from), -Dot(yAxis, from), -Dot(zAxis, from), 1.0f},
    }};
    return true;
}

bool Camera::SetProjection(float fieldOfView, float nearZ, float farZ, int32_t width, int32_t height) {
    if (width < 1 || height < 1) return false;
    // For example, 1280 by 720 gives an aspect of about 1.778, and the x scale is divided by it.
    return SetProjection(fieldOfView, nearZ, farZ, static_cast<float>(width) / static_cast<float>(height));
}

bool Camera::SetProjection(float fieldOfView, float nearZ, float farZ, float aspect) {
    const float yScale = 1.0f / std::tan(fieldOfView / 2.0f);
    // Maps view depth nearZ to 0 and farZ to 1 after the divide by w = z. With near 1 and far 101,
    // depth is 1.01: z = 1 gives (1.01 - 1.01) / 1 = 0, and z = 101 gives (102.01 - 1.01) / 101 =
    // 1.
    const float depth = farZ / (farZ - nearZ);
    projection_ = {{
        {yScale / aspect, 0.0f, 0.0f, 0.0f},
        {0.0f, yScale, 0.0f, 0.0f},
        {0.0f, 0.0f, depth, 1.0f},
        {0.0f, 0.0f, -nearZ * depth, 0.0f},
    }};
    return true;
}

Matrix4* Camera::GetView(Matrix4* out) { return CopyOut(view_, out); }

Matrix4* Camera::GetProjection(Matrix4* out) { return CopyOut(projection_, out); }

Matrix4* Camera::GetViewProjection(Matrix4* out) { return CopyOut(viewProjection_, out); }

// The inverse is computed anew from the stored product on each call.
Matrix4* Camera::GetInverseViewProjection(Matrix4* out) { return CopyOut(Invert(viewProjection_), out); }

// Scales each row by its diagonal element and subtracts multiples of it from the other rows.
// Repeating every step on r, which starts as the identity, turns r into the inverse as a becomes
// the identity. Each diagonal element must be non-zero when its row is reached.
Matrix4 Camera::Invert(const Matrix4& m) {
    Matrix4 a = m;
    Matrix4 r = Identity();
    for (int i = 0; i < 4; ++i) {
        const float pivot = a.m[i][i];
        for (int k = 0; k < 4; ++k) {
            a.m[i][k] /= pivot;
            r.m[i][k] /= pivot;
        }
        for (int j = 0; j < 4; ++j) {
            if (j == i) continue;
            const float factor = a.m[j][i];
            for (int k = 0; k < 4; ++k) {
                a.m[j][k] -= factor * a.m[i][k];
                r.m[j][k] -= factor * r.m[i][k];
            }
        }
    }
    return r;
}

VELL_API ICamera* CreateCamera() { return new Camera(); }

}  // namespace vell
