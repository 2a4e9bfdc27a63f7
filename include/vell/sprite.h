#pragma once

#include <cstdint>

#include "vell/api.h"
#include "vell/types.h"

namespace vell {

class IRenderer;
class ITexture;

// Draws textured quads into a batch that one Render draws: consecutive quads
// with the same texture become one draw call. Every drawing operation fails
// while no texture is selected; a source rectangle entirely outside the
// image draws nothing and succeeds.
class ISprite2D {
public:
    virtual ~ISprite2D() = default;
    virtual int32_t AddRef() = 0;
    virtual int32_t Release() = 0;

    // Selects the texture of the quads that follow.
    virtual bool SetTexture(ITexture* texture) = 0;
    // Borrowed.
    virtual ITexture* GetTexture() = 0;
    virtual bool DrawStretch(const Rect2D<int32_t>& dest, const Rect2D<int32_t>& source, const Color& color) = 0;
    virtual bool DrawStretch(const Rect2D<int32_t>& dest, const Color& color) = 0;
    virtual bool Draw(const Point2D<int32_t>& position, const Rect2D<int32_t>& source, const Color& color) = 0;
    virtual bool Draw(const Point2D<int32_t>& position, const Color& color) = 0;
    // Rotated (radians) about the centre of dest.
    virtual bool DrawStretchRotate(const Rect2D<int32_t>& dest, const Rect2D<int32_t>& source, float angle,
                                   const Color& color) = 0;
    virtual bool DrawStretchRotate(const Rect2D<int32_t>& dest, float angle, const Color& color) = 0;
    virtual bool DrawRotate(const Point2D<int32_t>& position, const Rect2D<int32_t>& source, float angle,
                            const Color& color) = 0;
    virtual bool DrawRotate(const Point2D<int32_t>& position, float angle, const Color& color) = 0;
    // The source centred on the origin, through the matrix.
    virtual bool DrawTransform(const Matrix4& matrix, const Rect2D<int32_t>& source, const Color& color) = 0;
    virtual bool DrawTransform(const Matrix4& matrix, const Color& color) = 0;
    // Empties the batch; the texture must then be selected again.
    virtual bool Clear() = 0;
    // Copies the batch to the device-side vertex buffer.
    virtual bool Commit() = 0;
    virtual bool Render() = 0;
};

VELL_API ISprite2D* CreateSprite2D(IRenderer* renderer);

}  // namespace vell
