/*
 * Draws sprites, filled and outlined rectangles and text through the 2D shaders on an OpenGL
 * renderer in a small window, then reads the back buffer into pixels_ and checks exact pixel
 * values and covered areas. Each test builds its drawer, queues shapes and calls Render, which
 * commits the drawer, draws it inside one scene and copies the screenshot row by row. Touched
 * reduces everything that differs from the cleared background to a bounding box. The last test
 * goes below the drawers to the device and checks that user-memory draws refuse formats, states
 * and ranges.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "graphics/renderer/device.h"
#include "graphics/drawing/vertex_2d.h"
#include "vell/ref.h"
#include "vell/renderer.h"
#include "vell/shader2d.h"
#include "vell/shape.h"
#include "vell/sprite.h"
#include "vell/text_drawer.h"
#include "vell/texture.h"

namespace vell {
namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 48;
// The cleared background as a read-back word: kBackgroundColor's four bytes, first field in the
// lowest byte.
constexpr uint32_t kBackground = 0xFF102030;
const Color kBackgroundColor{0x30, 0x20, 0x10, 0xFF};
const Color kWhite{255, 255, 255, 255};

// The 2D drawers on a real OpenGL renderer (offscreen video driver), set up
// as the host does: alpha blending, no depth test or writes.
class DrawersGlTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window_ = SDL_CreateWindow("test", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL);
        ASSERT_NE(window_, nullptr) << SDL_GetError();
        renderer_ = Ref<IRenderer>::Adopt(CreateRenderer(window_, kWidth, kHeight, SCREEN_WINDOW));
        ASSERT_TRUE(renderer_);
        // The exact-pixel checks below depend on these states: alpha blending, no culling, and
        // depth neither tested nor written.
        renderer_->SetCullMode(CULL_NONE);
        renderer_->SetBlendMode(BLEND_ALPHA);
        renderer_->SetDepthTest(false);
        renderer_->SetDepthWrite(false);
        renderer_->Clear(kBackgroundColor);
    }
    void TearDown() override {
        // The renderer was created on the window, so it is released before the window is
        // destroyed.
        renderer_.Reset();
        if (window_) SDL_DestroyWindow(window_);
    }

    // Renders through the shaders, as the host's frame does, and reads the picture back.
    template <class Shader, class Drawer>
    void Render(Shader* shader, Drawer* drawer) {
        ASSERT_TRUE(drawer->Commit());
        ASSERT_TRUE(renderer_->BeginScene());
        ASSERT_TRUE(shader->Draw(drawer));
        ASSERT_TRUE(renderer_->EndScene());
        // Taken after EndScene, so the screenshot holds the finished frame.
        auto image = Ref<IImageBuffer>::Adopt(renderer_->CreateScreenshot());
        ASSERT_TRUE(image);
        ImageLock* lock = image->Lock();
        for (int y = 0; y < kHeight; ++y) {
            // Rows are copied one at a time because the lock's pitch can be wider than the kWidth
            // × 4 bytes copied.
            std::memcpy(pixels_[y], static_cast<uint8_t*>(lock->bits) + y * lock->pitch, kWidth * 4);
        }
        image->Unlock();
    }

    Ref<ITexture> MakeTexture(int width, int height, uint32_t (*pixel)(int x, int y)) {
        auto texture = Ref<ITexture>::Adopt(
            renderer_->CreateTexture(static_cast<uint32_t>(width), static_cast<uint32_t>(height), PIXELFORMAT_A8R8G8B8));
        ImageLock* lock = texture->Lock();
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const uint32_t p = pixel(x, y);
                // Each pixel's 32-bit value is copied as four bytes at its row's pitch offset, so
                // the texture holds the same words the checks compare against.
                std::memcpy(static_cast<uint8_t*>(lock->bits) + y * lock->pitch + x * 4, &p, 4);
            }
        }
        texture->Unlock();
        return texture;
    }

    // Pixels that differ from the background, as a bounding box.
    Rect2D<int32_t> Touched() const {
        // The box starts inverted, left and top at the far edge and right and bottom at 0, so an
        // untouched picture comes back with left > right; right and bottom end one past the last
        // touched pixel.
        Rect2D<int32_t> box{kWidth, kHeight, 0, 0};
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                if (pixels_[y][x] == kBackground) continue;
                box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
                       std::max(box.bottom, y + 1)};
            }
        }
        return box;
    }

    SDL_Window* window_ = nullptr;
    Ref<IRenderer> renderer_;
    uint32_t pixels_[kHeight][kWidth] = {};
};

// Alpha is full, red rises 20 per column, green 20 per row and blue is fixed; on the 7 × 5 texture
// every channel stays below 256, so Pattern(6, 4) is 0xFF785040.
uint32_t Pattern(int x, int y) { return 0xFF000000u | uint32_t(x * 20) << 16 | uint32_t(y * 20) << 8 | 0x40; }

TEST_F(DrawersGlTest, SpriteDrawnOneToOneIsPixelExact) {
    auto texture = MakeTexture(7, 5, Pattern);
    auto shader = Ref<ISpriteShader2D>::Adopt(CreateSpriteShader2D(renderer_.Get()));
    auto sprite = Ref<ISprite2D>::Adopt(CreateSprite2D(renderer_.Get()));
    ASSERT_TRUE(sprite->SetTexture(texture.Get()));
    ASSERT_TRUE(sprite->Draw({10, 20}, kWhite));
    Render(shader.Get(), sprite.Get());
    for (int y = 0; y < 5; ++y) {
        // A sprite drawn one to one must reproduce every texel, with no filtering or half-pixel
        // shift.
        for (int x = 0; x < 7; ++x) EXPECT_EQ(pixels_[20 + y][10 + x], Pattern(x, y)) << x << "," << y;
    }
    const Rect2D<int32_t> box = Touched();
    // Right and bottom are exclusive: 10 + 7 = 17 and 20 + 5 = 25, so nothing beyond the sprite
    // was touched.
    EXPECT_EQ((std::array<int32_t, 4>{box.left, box.top, box.right, box.bottom}),
              (std::array<int32_t, 4>{10, 20, 17, 25}));
}

TEST_F(DrawersGlTest, VertexColourModulatesAndAlphaBlends) {
    auto texture = MakeTexture(4, 4, [](int, int) { return 0xFFFFFFFFu; });
    auto shader = Ref<ISpriteShader2D>::Adopt(CreateSpriteShader2D(renderer_.Get()));
    auto sprite = Ref<ISprite2D>::Adopt(CreateSprite2D(renderer_.Get()));
    ASSERT_TRUE(sprite->SetTexture(texture.Get()));
    ASSERT_TRUE(sprite->Draw({0, 0}, Color{200, 100, 0, 255}));
    ASSERT_TRUE(sprite->Draw({8, 0}, Color{255, 255, 255, 128}));
    Render(shader.Get(), sprite.Get());
    // White times the vertex colour is the vertex colour: blue 200 (0xC8), green 100 (0x64), red
    // 0, read back as 0xFF0064C8.
    EXPECT_EQ(pixels_[1][1], 0xFF0064C8u);
    // Half of white over the background (0x30, 0x20, 0x10 per channel).
    const auto blend = [](int over, int under) { return over * 128 / 255 + under * 127 / 255; };
    const uint32_t p = pixels_[1][9];
    EXPECT_NEAR(static_cast<int>(p >> 16 & 0xFF), blend(255, 0x10), 2);
    EXPECT_NEAR(static_cast<int>(p >> 8 & 0xFF), blend(255, 0x20), 2);
    EXPECT_NEAR(static_cast<int>(p & 0xFF), blend(255, 0x30), 2);
}

TEST_F(DrawersGlTest, FilledRectCoversExactlyItsPixels) {
    auto shader = Ref<IShapeShader2D>::Adopt(CreateShapeShader2D(renderer_.Get()));
    auto fill = Ref<IFillShape2D>::Adopt(CreateFillShape2D(renderer_.Get()));
    ASSERT_TRUE(fill->DrawRect({5, 6, 25, 16}, Color{0, 0, 255, 255}));
    Render(shader.Get(), fill.Get());
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const bool inside = x >= 5 && x < 25 && y >= 6 && y < 16;
            // Color{0, 0, 255, 255} is red, read back as 0xFFFF0000; ASSERT stops at the first
            // wrong pixel instead of reporting thousands, and 25 and 16 are exclusive edges.
            ASSERT_EQ(pixels_[y][x], inside ? 0xFFFF0000u : kBackground) << x << "," << y;
        }
    }
}

TEST_F(DrawersGlTest, OutlineLinesLandOnTheRightAndBottomCoordinates) {
    auto shader = Ref<IShapeShader2D>::Adopt(CreateShapeShader2D(renderer_.Get()));
    auto lines = Ref<ILineShape2D>::Adopt(CreateLineShape2D(renderer_.Get()));
    ASSERT_TRUE(lines->DrawRect({10, 10, 30, 20}, Color{0, 255, 0, 255}));
    Render(shader.Get(), lines.Get());
    const uint32_t green = 0xFF00FF00u;
    // Sides are checked without their corners; lines land on rows 10 and 20 and columns 10 and 30,
    // so the rectangle's right and bottom coordinates are drawn, not one pixel short of them.
    for (int x = 11; x < 30; ++x) {
        EXPECT_EQ(pixels_[10][x], green) << x;
        EXPECT_EQ(pixels_[20][x], green) << x;
        // Row 15 lies inside and row 21 just below; both must stay background, so lines are one
        // pixel thick and the inside is not filled.
        EXPECT_EQ(pixels_[15][x], kBackground) << x;
        EXPECT_EQ(pixels_[21][x], kBackground) << x;
    }
    for (int y = 11; y < 20; ++y) {
        EXPECT_EQ(pixels_[y][10], green) << y;
        EXPECT_EQ(pixels_[y][30], green) << y;
        EXPECT_EQ(pixels_[y][31], kBackground) << y;
        EXPECT_EQ(pixels_[y][29], kBackground) << y;
    }
}

TEST_F(DrawersGlTest, TextAppearsWhereTheLayoutPutsIt) {
    auto shader = Ref<IFontShader2D>::Adopt(CreateFontShader2D(renderer_.Get()));
    auto font = Ref<IFont2D>::Adopt(CreateFont2D(renderer_.Get()));
    auto factory = Ref<IFontFactory>::Adopt(CreateFontFactory(renderer_.Get(), nullptr));
    FontDesc desc = font->GetFont();
    desc.size = 16;
    // Each glyph's texture has the size of its cell: text may touch only
    // those cells, and must touch each of them.
    auto a = Ref<ITexture>::Adopt(factory->CreateTexture(u'H', desc));
    // The glyph texture gives the cell size, so the bounds below do not depend on the font's
    // metrics.
    ASSERT_TRUE(a);
    const Size2D<int32_t> cell = a->GetSize();
    ASSERT_TRUE(font->DrawString(u"H\nH", {4, 3}, desc, Color{0, 0, 255, 255}, 0xFFFFFFFF));
    Render(shader.Get(), font.Get());
    // Odd widths are drawn half a pixel left of the pen (the glyph turns about its truncated centre).
    const int slack = cell.width % 2;
    const Rect2D<int32_t> box = Touched();
    EXPECT_GE(box.left, 4 - slack);
    EXPECT_GE(box.top, 3);
    EXPECT_LE(box.right, 4 + cell.width);
    EXPECT_LE(box.bottom, 3 + 2 * cell.height);
    EXPECT_GT(box.bottom, 3 + cell.height) << "the second line is below the first";
    bool red = false;
    for (int y = 3; y < 3 + cell.height; ++y) {
        // Color{0, 0, 255, 255} puts 255 in the third byte, red, so red above 0xC0 in the first
        // cell marks a drawn glyph pixel.
        for (int x = 4; x < 4 + cell.width; ++x) red = red || (pixels_[y][x] >> 16 & 0xFF) > 0xC0;
    }
    EXPECT_TRUE(red);
}

TEST_F(DrawersGlTest, UserMemoryDrawsStayInsideTheVerticesHandedOver) {
    Device* device = renderer_->GetDevice();
    // A transformed position with one texture coordinate is refused as a vertex format.
    EXPECT_FALSE(device->SetFVF(FVF_XYZRHW | FVF_TEX1));
    // Both calls fail: stage 8 and the value 7 for COLOR_ARG1 are refused.
    EXPECT_FALSE(device->SetTextureStageState(8, TextureStageState::COLOR_OP, TEXTUREOP_MODULATE));
    EXPECT_FALSE(device->SetTextureStageState(0, TextureStageState::COLOR_ARG1, 7));
    ASSERT_TRUE(device->SetFVF(kColoredFvf));
    const Color red{0, 0, 255, 255};
    const ColoredVertex triangle[3] = {{0, 0, 1, 1, red}, {8, 0, 1, 1, red}, {0, 8, 1, 1, red}};
    device->SetUserVertices(triangle, 3, sizeof(ColoredVertex));
    // With three vertices, a triangle starting at vertex 1 would need vertices 1 to 3, and two
    // triangles would need six, so both run past the array.
    EXPECT_FALSE(device->DrawUserPrimitive(DevicePrimitive::TRIANGLE_LIST, 1, 1));
    EXPECT_FALSE(device->DrawUserPrimitive(DevicePrimitive::TRIANGLE_LIST, 0, 2));
    EXPECT_FALSE(device->DrawUserPrimitive(DevicePrimitive::INVALID, 0, 1));
    // The only draw that fits: one triangle from vertex 0.
    EXPECT_TRUE(device->DrawUserPrimitive(DevicePrimitive::TRIANGLE_LIST, 0, 1));
    // A stride that is not the format's draws nothing.
    device->SetUserVertices(triangle, 2, 28);
    // Two vertices would hold one line, so the refusal comes from the 28-byte stride alone.
    EXPECT_FALSE(device->DrawUserPrimitive(DevicePrimitive::LINE_LIST, 0, 1));
}

}  // namespace
}  // namespace vell
