/*
 * Provides the three 2D shader objects as stateless forwarders: each Draw hands its drawer to
 * RenderDrawer, which calls the drawer's own Render. The factory functions ignore the renderer and
 * return a new reference-counted shader.
 */
#include "core/object/ref_counted.h"
#include "vell/shader2d.h"
#include "vell/shape.h"
#include "vell/sprite.h"
#include "vell/text_drawer.h"

namespace vell {

namespace {

template <class Drawer>
bool RenderDrawer(Drawer* drawer) {
    // A null drawer gives false without any call; otherwise the result is whatever the drawer's
    // Render returns.
    return drawer && drawer->Render();
}

// The fixed-function shaders hold no state: the drawers set the device up
// for their own batches.
class SpriteFixedShader2D final : public RefCounted<ISpriteShader2D> {
public:
    bool Draw(ISprite2D* sprite) override { return RenderDrawer(sprite); }
};

class FontFixedShader2D final : public RefCounted<IFontShader2D> {
public:
    bool Draw(IFont2D* font) override { return RenderDrawer(font); }
};

class ShapeFixedShader2D final : public RefCounted<IShapeShader2D> {
public:
    bool Draw(IFillShape2D* shape) override { return RenderDrawer(shape); }
    bool Draw(ILineShape2D* shape) override { return RenderDrawer(shape); }
};

}  // namespace

ISpriteShader2D* CreateSpriteShader2D(IRenderer*) { return new SpriteFixedShader2D(); }
IFontShader2D* CreateFontShader2D(IRenderer*) { return new FontFixedShader2D(); }
IShapeShader2D* CreateShapeShader2D(IRenderer*) { return new ShapeFixedShader2D(); }

}  // namespace vell
