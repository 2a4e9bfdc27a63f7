#pragma once

#include <cstdint>

#include "vell/api.h"

namespace vell {

class IFillShape2D;
class IFont2D;
class ILineShape2D;
class IRenderer;
class ISprite2D;

// What the host renders a drawer's batch through. Draw fails for a null
// drawer and otherwise returns the drawer's Render result.
class IShader2D {
public:
    virtual ~IShader2D() = default;
    virtual int32_t AddRef() = 0;
    virtual int32_t Release() = 0;
};

class ISpriteShader2D : public IShader2D {
public:
    virtual bool Draw(ISprite2D* sprite) = 0;
};

class IFontShader2D : public IShader2D {
public:
    virtual bool Draw(IFont2D* font) = 0;
};

class IShapeShader2D : public IShader2D {
public:
    virtual bool Draw(IFillShape2D* shape) = 0;
    virtual bool Draw(ILineShape2D* shape) = 0;
};

// The renderer is not used and may be null.
VELL_API ISpriteShader2D* CreateSpriteShader2D(IRenderer* renderer);
VELL_API IFontShader2D* CreateFontShader2D(IRenderer* renderer);
VELL_API IShapeShader2D* CreateShapeShader2D(IRenderer* renderer);

}  // namespace vell
