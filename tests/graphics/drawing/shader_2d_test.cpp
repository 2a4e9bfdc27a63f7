/*
 * Tests the 2D shader factories. Shaders made without a renderer still exist, but they refuse to
 * draw a null drawer. With a renderer, handing a sprite drawer and a fill drawer to their shaders
 * issues one DrawUserPrimitive call for each drawer's batch.
 */
#include <gtest/gtest.h>

#include "vell/render_target.h"  // the fixture holds render targets
#include "tests/graphics/renderer_fixture.h"
#include "vell/shader2d.h"
#include "vell/shape.h"
#include "vell/sprite.h"
#include "vell/text_drawer.h"

namespace vell::testing {
namespace {

class Shader2DTest : public RendererTest {};

TEST_F(Shader2DTest, DrawingNothingFails) {
    auto sprites = Ref<ISpriteShader2D>::Adopt(CreateSpriteShader2D(nullptr));
    auto fonts = Ref<IFontShader2D>::Adopt(CreateFontShader2D(nullptr));
    auto shapes = Ref<IShapeShader2D>::Adopt(CreateShapeShader2D(nullptr));
    ASSERT_TRUE(sprites && fonts && shapes);
    // The static_cast picks which Draw overload receives the null pointer; each overload returns
    // false for it.
    EXPECT_FALSE(sprites->Draw(static_cast<ISprite2D*>(nullptr)));
    EXPECT_FALSE(fonts->Draw(static_cast<IFont2D*>(nullptr)));
    EXPECT_FALSE(shapes->Draw(static_cast<IFillShape2D*>(nullptr)));
    EXPECT_FALSE(shapes->Draw(static_cast<ILineShape2D*>(nullptr)));
}

TEST_F(Shader2DTest, DrawRendersTheDrawer) {
    auto shader = Ref<ISpriteShader2D>::Adopt(CreateSpriteShader2D(renderer_.Get()));
    auto shapes = Ref<IShapeShader2D>::Adopt(CreateShapeShader2D(renderer_.Get()));
    auto sprite = Ref<ISprite2D>::Adopt(CreateSprite2D(renderer_.Get()));
    auto fill = Ref<IFillShape2D>::Adopt(CreateFillShape2D(renderer_.Get()));
    auto texture = Ref<ITexture>::Adopt(renderer_->CreateTexture(4u, 4u, PIXELFORMAT_A8R8G8B8));
    ASSERT_TRUE(sprite->SetTexture(texture.Get()));
    ASSERT_TRUE(sprite->Draw({0, 0}, Color{}));
    ASSERT_TRUE(fill->DrawRect({0, 0, 4, 4}, Color{}));
    // The call log is emptied after the drawers are filled, so only the calls made by the shaders
    // are compared.
    Log().clear();
    EXPECT_TRUE(shader->Draw(sprite.Get()));
    EXPECT_TRUE(shapes->Draw(fill.Get()));
    // Each drawer holds one quad, so each shader draw records the same call: two triangles
    // starting at vertex 0.
    EXPECT_EQ(device_->Calls("DrawUserPrimitive"),
              (std::vector<std::string>{"DrawUserPrimitive 4 0 2", "DrawUserPrimitive 4 0 2"}));
}

}  // namespace
}  // namespace vell::testing
