/*
 * Drives the OpenGL renderer end to end on a real SDL window. The tests render through the public
 * IRenderer interface and check pixels read back from screenshots, locked render targets or the
 * window's own framebuffer, or they check what the renderer refuses to create. GlRendererTest
 * builds a 320 x 240 window with a 160 x 120 back buffer before every test. Draw wraps the vertex
 * buffer, stream and draw-call sequence, and PixelAt reads one 32-bit pixel from any ImageLock.
 */
#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstring>

#include "vell/index_buffer.h"
#include "vell/ref.h"
#include "vell/render_target.h"
#include "vell/renderer.h"
#include "vell/texture.h"
#include "vell/vertex_stream.h"

namespace vell {
namespace {

// Laid out to match kTexturedLayout: position at byte 0, color at byte 16 and texture coordinates
// at byte 20.
struct TexturedVertex {
    float x, y, z, rhw;
    Color color;
    float u, v;
};
// Same as TexturedVertex without the texture coordinates, matching kColoredLayout.
struct ColoredVertex {
    float x, y, z, rhw;
    Color color;
};
// Each layout ends with a value-initialized element that serves as its end marker.
const VertexElement kTexturedLayout[] = {{0, ELEMENT_POSITION4, 0}, {16, ELEMENT_COLOR, 0}, {20, ELEMENT_TEXCOORD2, 0}, {}};
const VertexElement kColoredLayout[] = {{0, ELEMENT_POSITION4, 0}, {16, ELEMENT_COLOR, 0}, {}};
const Color kWhite{255, 255, 255, 255};

// Steps by pitch for rows and by 4 bytes for columns, so the lock must hold 32-bit pixels. The
// memcpy avoids an unaligned read and yields the pixel in host byte order.
uint32_t PixelAt(ImageLock* lock, int x, int y) {
    uint32_t p;
    std::memcpy(&p, static_cast<uint8_t*>(lock->bits) + y * lock->pitch + x * 4, 4);
    return p;
}

// A real OpenGL renderer on the offscreen video driver (no display needed).
class GlRendererTest : public ::testing::Test {
protected:
    // The window is twice the back buffer's size on each side, which
    // PresentScalesTheBackBufferIntoTheWindowWithBars relies on when it makes its own renderer.
    // BLEND_NONE with no depth test makes each draw overwrite the pixels it covers with its source
    // color.
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window_ = SDL_CreateWindow("test", 0, 0, 320, 240, SDL_WINDOW_OPENGL);
        ASSERT_NE(window_, nullptr) << SDL_GetError();
        renderer_ = Ref<IRenderer>::Adopt(CreateRenderer(window_, 160, 120, SCREEN_WINDOW));
        ASSERT_TRUE(renderer_);
        renderer_->SetBlendMode(BLEND_NONE);
        renderer_->SetDepthTest(false);
    }
    // The renderer is released before the window it was created on, then SDL shuts down so the
    // next SetUp starts from a fresh SDL_Init.
    void TearDown() override {
        renderer_.Reset();
        if (window_) SDL_DestroyWindow(window_);
        SDL_Quit();
    }

    // Adopt takes the reference CreateScreenshot returns; a null result gives an empty Ref, which
    // callers can test.
    Ref<IImageBuffer> Screenshot() { return Ref<IImageBuffer>::Adopt(renderer_->CreateScreenshot()); }

    // Draws the vertices as a triangle list through a vertex stream.
    template <class Vertex>
    void Draw(const VertexElement* layout, const Vertex* vertices, uint32_t count) {
        // The count must be a multiple of three, since DrawPrimitive is given count / 3 triangles;
        // six vertices make two. A failed ASSERT here returns only from Draw, so the calling test
        // carries on.
        auto buffer = Ref<IVertexBuffer>::Adopt(renderer_->CreateVertexBuffer(layout, count));
        auto stream = Ref<IVertexStream>::Adopt(renderer_->CreateVertexStream());
        ASSERT_TRUE(buffer->Append(vertices, count, 1));
        ASSERT_TRUE(buffer->Commit());
        ASSERT_TRUE(stream->SetVertexBuffer(0, buffer.Get()));
        ASSERT_TRUE(renderer_->SetVertexStream(stream.Get()));
        ASSERT_TRUE(renderer_->DrawPrimitive(PRIMITIVE_TRIANGLE_LIST, 0, count / 3));
    }

    SDL_Window* window_ = nullptr;
    Ref<IRenderer> renderer_;
};

// Clears once and checks two frames, so the second screenshot proves the back buffer survives
// Present. Color{10, 20, 30, 0} is read back as 0xFF1E140A (30 = 0x1E, 20 = 0x14, 10 = 0x0A), with
// alpha read as FF even though the clear gave 0.
TEST_F(GlRendererTest, ClearedBackBufferIsReadBackAndKeptAcrossPresent) {
    ASSERT_TRUE(renderer_->Clear(Color{10, 20, 30, 0}));
    for (int frame = 0; frame < 2; ++frame) {
        auto image = Screenshot();
        ASSERT_TRUE(image);
        ASSERT_EQ(image->GetSize().width, 160);
        ImageLock* lock = image->Lock();
        for (int y = 0; y < 120; ++y) {
            for (int x = 0; x < 160; ++x) ASSERT_EQ(PixelAt(lock, x, y), 0xFF1E140Au) << x << "," << y;
        }
        image->Unlock();
        renderer_->Present();
    }
}

TEST_F(GlRendererTest, UploadedTextureIsDrawnPixelForPixel) {
    // A 3 x 2 texture reports a texture width of 4, so the uploaded texels fill only the left
    // three quarters, and u = 3 / 4 marks their right edge.
    auto texture = Ref<ITexture>::Adopt(renderer_->CreateTexture(3u, 2u, PIXELFORMAT_A8R8G8B8));
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->GetTextureSize().width, 4);
    const uint32_t pixels[2][3] = {{0xFF0000FF, 0xFF00FF00, 0xFFFF0000}, {0xFF123456, 0xFFABCDEF, 0xFF808080}};
    ImageLock* lock = texture->Lock();
    ASSERT_NE(lock, nullptr);
    // Copies 12 bytes (three pixels) per row and steps the destination by the lock's pitch, which
    // can be wider than 12.
    for (int y = 0; y < 2; ++y) std::memcpy(static_cast<uint8_t*>(lock->bits) + y * lock->pitch, pixels[y], 12);
    texture->Unlock();

    renderer_->Clear(Color{});
    ASSERT_TRUE(renderer_->SetTexture(0, texture.Get()));
    const float u = 3.0f / 4.0f;
    // The two triangles cover screen pixels x 5 to 7 and y 7 to 8, one pixel per texel. The edges
    // at x 8 and y 9 are not filled, and the checks after the loop confirm they stay the cleared
    // black.
    const TexturedVertex quad[] = {
        {5, 7, 0, 1, kWhite, 0, 0}, {8, 7, 0, 1, kWhite, u, 0}, {5, 9, 0, 1, kWhite, 0, 1},
        {8, 7, 0, 1, kWhite, u, 0}, {8, 9, 0, 1, kWhite, u, 1}, {5, 9, 0, 1, kWhite, 0, 1},
    };
    Draw(kTexturedLayout, quad, 6);
    auto image = Screenshot();
    ImageLock* shot = image->Lock();
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) EXPECT_EQ(PixelAt(shot, 5 + x, 7 + y), pixels[y][x]) << x << "," << y;
    }
    EXPECT_EQ(PixelAt(shot, 8, 7), 0xFF000000u);
    EXPECT_EQ(PixelAt(shot, 5, 9), 0xFF000000u);
    image->Unlock();
    // Unbinds the texture before its Ref is dropped at the end of the test.
    renderer_->SetTexture(0, nullptr);
}

TEST_F(GlRendererTest, RenderTargetIsDrawnIntoAndReadThroughLock) {
    // The target is larger than the 160 x 120 back buffer; checking pixel 299,199 shows that the
    // clear reached the target's far corner.
    auto target = Ref<IRenderTarget>::Adopt(renderer_->CreateRenderTarget(300u, 200u, PIXELFORMAT_A8R8G8B8));
    ASSERT_TRUE(target);
    // Makes the back buffer green first, so the final screenshot can show that drawing into the
    // target left it alone.
    renderer_->Clear(Color{0, 255, 0, 255});
    ASSERT_TRUE(renderer_->SetRenderTarget(0, target.Get()));
    // Color{255, 0, 0, 255} fills the target with 0xFF0000FF.
    renderer_->Clear(Color{255, 0, 0, 255});
    const Color red{0, 0, 255, 255};
    const ColoredVertex rect[] = {
        {0, 0, 0, 1, red}, {100, 0, 0, 1, red}, {0, 50, 0, 1, red},
        {100, 0, 0, 1, red}, {100, 50, 0, 1, red}, {0, 50, 0, 1, red},
    };
    Draw(kColoredLayout, rect, 6);
    // Restores the back buffer as target 0 before the target is locked and the screenshot taken.
    ASSERT_TRUE(renderer_->SetRenderTarget(0, nullptr));

    ImageLock* lock = target->Lock();
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(lock->width, 300);
    // The red rectangle covers x 0 to 99 and y 0 to 49, so 99,49 is its last pixel and 100,49 lies
    // just outside it.
    EXPECT_EQ(PixelAt(lock, 0, 0), 0xFFFF0000u);
    EXPECT_EQ(PixelAt(lock, 99, 49), 0xFFFF0000u);
    EXPECT_EQ(PixelAt(lock, 100, 49), 0xFF0000FFu);
    EXPECT_EQ(PixelAt(lock, 299, 199), 0xFF0000FFu);
    target->Unlock();

    auto image = Screenshot();
    ImageLock* shot = image->Lock();
    EXPECT_EQ(PixelAt(shot, 10, 10), 0xFF00FF00u);  // the back buffer is untouched
    image->Unlock();
}

TEST_F(GlRendererTest, FullScreenSwitchKeepsThePictureAndRestoresTheWindow) {
    // Color{1, 2, 3, 4} must still read back as 0xFF030201 after the switch to full screen, a
    // Present and the switch back, and the window must return to 320 x 240.
    renderer_->Clear(Color{1, 2, 3, 4});
    ASSERT_TRUE(renderer_->SetScreenType(SCREEN_FULL));
    EXPECT_EQ(renderer_->GetScreenType(), SCREEN_FULL);
    EXPECT_TRUE(SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP);
    renderer_->Present();
    ASSERT_TRUE(renderer_->SetScreenType(SCREEN_WINDOW));
    EXPECT_FALSE(SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP);
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 240);
    auto image = Screenshot();
    ImageLock* shot = image->Lock();
    EXPECT_EQ(PixelAt(shot, 159, 119), 0xFF030201u);
    image->Unlock();
}

// Each case clears, sets a cull mode and draws one triangle over pixel 2,2. "drawn" means that
// pixel turned red (0xFFFF0000) rather than staying black. Each culling mode drops only the
// winding it names, and CULL_NONE keeps the clockwise triangle.
TEST_F(GlRendererTest, CullingDropsTrianglesByTheirWindingOnScreen) {
    const Color red{0, 0, 255, 255};
    // Clockwise as seen on screen, with y running down.
    const ColoredVertex clockwise[] = {{0, 0, 0, 1, red}, {20, 0, 0, 1, red}, {0, 20, 0, 1, red}};
    // The same three points as clockwise with the last two swapped, which reverses the winding.
    const ColoredVertex counterClockwise[] = {{0, 0, 0, 1, red}, {0, 20, 0, 1, red}, {20, 0, 0, 1, red}};
    struct Case {
        CullMode mode;
        const ColoredVertex* triangle;
        bool drawn;
    } const cases[] = {
        {CULL_NONE, clockwise, true},         {CULL_CLOCKWISE, clockwise, false},
        {CULL_CLOCKWISE, counterClockwise, true}, {CULL_COUNTERCLOCKWISE, clockwise, true},
        {CULL_COUNTERCLOCKWISE, counterClockwise, false},
    };
    for (const Case& c : cases) {
        renderer_->Clear(Color{});
        ASSERT_TRUE(renderer_->SetCullMode(c.mode));
        Draw(kColoredLayout, c.triangle, 3);
        auto image = Screenshot();
        ImageLock* shot = image->Lock();
        EXPECT_EQ(PixelAt(shot, 2, 2), c.drawn ? 0xFFFF0000u : 0xFF000000u) << c.mode;
        image->Unlock();
    }
}

TEST_F(GlRendererTest, BlendModesCombineWithTheBackBuffer) {
    // Half-transparent red (alpha 128) over grey 100.
    const Color source{0, 0, 200, 128};
    const ColoredVertex quad[] = {
        {0, 0, 0, 1, source}, {4, 0, 0, 1, source}, {0, 4, 0, 1, source},
        {4, 0, 0, 1, source}, {4, 4, 0, 1, source}, {0, 4, 0, 1, source},
    };
    // Red is the third Color component and lands in bits 16 to 23; blue is the first and lands in
    // bits 0 to 7. With alpha 128 (about one half) over grey 100, BLEND_ALPHA gives red 200 x 0.5
    // + 100 x 0.5 = 150 and blue 50. BLEND_ADD adds the scaled 100 to 100 for red 200, and
    // BLEND_SUBTRACT takes that 100 from the back buffer, leaving red 0 and blue 100.
    struct Case {
        BlendMode mode;
        int red, blue;  // expected, within one step of rounding
    } const cases[] = {
        {BLEND_NONE, 200, 0}, {BLEND_ALPHA, 150, 50}, {BLEND_ADD, 200, 100}, {BLEND_SUBTRACT, 0, 100},
    };
    for (const Case& c : cases) {
        // Each case clears to opaque grey again, so every blend reads the same destination.
        renderer_->Clear(Color{100, 100, 100, 255});
        ASSERT_TRUE(renderer_->SetBlendMode(c.mode));
        Draw(kColoredLayout, quad, 6);
        auto image = Screenshot();
        ImageLock* shot = image->Lock();
        const uint32_t pixel = PixelAt(shot, 1, 1);
        // The one-step tolerance absorbs rounding of the 128/255 weight.
        EXPECT_NEAR(static_cast<int>((pixel >> 16) & 0xFF), c.red, 1) << c.mode;
        EXPECT_NEAR(static_cast<int>(pixel & 0xFF), c.blue, 1) << c.mode;
        image->Unlock();
    }
}

// The four corners span x 10 to 30 and y 10 to 20, and indices 0,1,2 and 1,3,2 split that span
// into two triangles. The filled pixels therefore end at x 29 and y 19, while 30,19 and 29,20 stay
// black.
TEST_F(GlRendererTest, IndexedDrawUsesTheBoundIndexBuffer) {
    const Color green{0, 255, 0, 255};
    const ColoredVertex corners[] = {{10, 10, 0, 1, green}, {30, 10, 0, 1, green}, {10, 20, 0, 1, green},
                                     {30, 20, 0, 1, green}};
    const uint16_t indices[] = {0, 1, 2, 1, 3, 2};
    auto vertices = Ref<IVertexBuffer>::Adopt(renderer_->CreateVertexBuffer(kColoredLayout, 4));
    auto stream = Ref<IVertexStream>::Adopt(renderer_->CreateVertexStream());
    auto index = Ref<IIndexBuffer>::Adopt(renderer_->CreateIndexBuffer(INDEXTYPE_16, 6));
    ASSERT_TRUE(vertices->Append(corners, 4, 1) && vertices->Commit());
    ASSERT_TRUE(index->Append(indices, 6, 1) && index->Commit());
    ASSERT_TRUE(stream->SetVertexBuffer(0, vertices.Get()));
    renderer_->Clear(Color{});
    ASSERT_TRUE(renderer_->SetVertexStream(stream.Get()));
    // With both the stream and the index buffer bound, the draw asks for two triangles from the
    // six indices.
    ASSERT_TRUE(renderer_->SetIndexBuffer(index.Get()));
    ASSERT_TRUE(renderer_->DrawIndexedPrimitive(PRIMITIVE_TRIANGLE_LIST, 4, 0, 2));
    auto image = Screenshot();
    ImageLock* shot = image->Lock();
    EXPECT_EQ(PixelAt(shot, 10, 10), 0xFF00FF00u);
    EXPECT_EQ(PixelAt(shot, 29, 19), 0xFF00FF00u);
    EXPECT_EQ(PixelAt(shot, 30, 19), 0xFF000000u);
    EXPECT_EQ(PixelAt(shot, 29, 20), 0xFF000000u);
    image->Unlock();
}

// Replaces the fixture's renderer, releasing the old one before creating the new one on the same
// window. Scaling 160 x 60 by 2 gives 320 x 120, centred in 240 rows.
TEST_F(GlRendererTest, PresentScalesTheBackBufferIntoTheWindowWithBars) {
    // 160 x 60 doubled into 320 x 240 leaves bars of 60 rows above and below.
    renderer_.Reset();
    renderer_ = Ref<IRenderer>::Adopt(CreateRenderer(window_, 160, 60, SCREEN_WINDOW));
    ASSERT_TRUE(renderer_);
    renderer_->Clear(Color{0, 0, 255, 255});
    renderer_->Present();
    // The window's own framebuffer, rows from the bottom; offscreen surfaces keep it after the swap.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // Returns one pixel with red in bits 16 to 23. Rows count from the bottom, so y 59 is the last
    // bar row, y 60 the first picture row, and y 179 and 180 mark the upper edge.
    const auto windowPixel = [](int x, int y) {
        uint8_t rgba[4] = {};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return rgba[0] << 16 | rgba[1] << 8 | rgba[2];
    };
    EXPECT_EQ(windowPixel(0, 59), 0x000000);
    EXPECT_EQ(windowPixel(0, 60), 0xFF0000);
    EXPECT_EQ(windowPixel(319, 179), 0xFF0000);
    EXPECT_EQ(windowPixel(319, 180), 0x000000);
}

TEST_F(GlRendererTest, TextureSizesBeyondTheDeviceAreRefused) {
    // 1 << 30 texels in one dimension is far beyond the device's texture limit.
    const uint32_t max = renderer_->GetDevice() ? 1u << 30 : 0;
    EXPECT_EQ(renderer_->CreateTexture(max, 1u, PIXELFORMAT_A8R8G8B8), nullptr);
    // A width just above 2 to the 31st, with the top bit of the 32-bit value set.
    EXPECT_EQ(renderer_->CreateTexture(0x80000001u, 1u, PIXELFORMAT_A8R8G8B8), nullptr);
    EXPECT_EQ(renderer_->CreateRenderTarget(1u, 1u << 30, PIXELFORMAT_A8R8G8B8), nullptr);
    EXPECT_EQ(renderer_->CreateDepthBuffer(1u << 30, 1u, DEPTHFORMAT_D16), nullptr);
    EXPECT_EQ(renderer_->CreateTexture(4u, 4u, static_cast<PixelFormat>(5)), nullptr);
    // A 0 x 0 request still succeeds: the texture reports an image width of 0 over a backing
    // texture 1 wide.
    auto empty = Ref<ITexture>::Adopt(renderer_->CreateTexture(0u, 0u, PIXELFORMAT_R5G6B5));
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->GetTextureSize().width, 1);
    EXPECT_EQ(empty->GetSize().width, 0);
}

}  // namespace
}  // namespace vell
