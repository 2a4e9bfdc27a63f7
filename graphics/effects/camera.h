/*
 * Declares the camera that stores a view, a projection and their product, with Update refreshing
 * the product from the other two.
 */
#pragma once

#include "core/object/ref_counted.h"
#include "vell/camera.h"

namespace vell {

class Camera : public RefCounted<ICamera> {
public:
    Camera();

    void Update() override;
    bool SetView(const float* eye, const float* target) override;
    bool SetProjection(float fieldOfView, float nearZ, float farZ, int32_t width, int32_t height) override;
    bool SetProjection(float fieldOfView, float nearZ, float farZ, float aspect) override;
    Matrix4* GetView(Matrix4* out) override;
    Matrix4* GetProjection(Matrix4* out) override;
    Matrix4* GetViewProjection(Matrix4* out) override;
    Matrix4* GetInverseViewProjection(Matrix4* out) override;

    // Gauss-Jordan elimination in row order without pivoting.
    static Matrix4 Invert(const Matrix4& m);

private:
    Matrix4 view_;
    Matrix4 projection_;
    // Stale after SetView or SetProjection until Update runs.
    Matrix4 viewProjection_;
};

}  // namespace vell
