#pragma once

#include <cstdint>

#include "vell/api.h"
#include "vell/types.h"

namespace vell {

// View and projection matrices of a left-handed camera (row vectors). The
// product and its inverse follow only after Update.
class ICamera {
public:
    virtual ~ICamera() = default;
    virtual int32_t AddRef() = 0;
    virtual int32_t Release() = 0;

    // viewProjection = view x projection.
    virtual void Update() = 0;
    // Looks from eye to target (three floats each) with up along +y.
    virtual bool SetView(const float* eye, const float* target) = 0;
    // Aspect width / height; false and nothing changed if either is below 1.
    virtual bool SetProjection(float fieldOfView, float nearZ, float farZ, int32_t width, int32_t height) = 0;
    // fieldOfView is vertical, in radians.
    virtual bool SetProjection(float fieldOfView, float nearZ, float farZ, float aspect) = 0;
    // Each copies into out and returns it.
    virtual Matrix4* GetView(Matrix4* out) = 0;
    virtual Matrix4* GetProjection(Matrix4* out) = 0;
    virtual Matrix4* GetViewProjection(Matrix4* out) = 0;
    // A singular product gives infinities or NaNs.
    virtual Matrix4* GetInverseViewProjection(Matrix4* out) = 0;
};

// View, projection and product all identity.
VELL_API ICamera* CreateCamera();

}  // namespace vell
