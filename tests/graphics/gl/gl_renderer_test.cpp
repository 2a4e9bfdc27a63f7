#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>

#include "vell/ref.h"
#include "vell/render_target.h"
#include "vell/renderer.h"
#include "vell/texture.h"
#include "vell/vertex_stream.h"

namespace vell {
namespace {

struct TexturedVertex {
    float x, y, z, rhw;
    Color color;
    float u, v;
};
struct ColoredVertex {
    float x, y, z, rhw;
    Color color;
};
const VertexElement kTexturedLayout[] = {{0, ELEMENT_POSITION4, 0}, {16, ELEMENT_COLOR, 0}, {20, ELEMENT_TEXCOORD2, 0}, {}};
const VertexElement kColoredLayout[] = {{0, ELEMENT_POSITION4, 0}, {16, ELEMENT_COLOR, 0}, {}};
const Color kWhite{255, 255, 255, 255};

uint32_t PixelAt(ImageLock* lock, int x, int y) {
    uint32_t p;
    std::memcpy(&p, static_cast<uint8_t*>(lock->bits) + y * lock->pitch + x * 4, 4);
    return p;
}

// A real OpenGL renderer on the offscreen video driver (no display needed).
class GlRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window_ = SDL_CreateWindow("test", 0, 0, 320, 240, SDL_WINDOW_OPENGL);
        ASSERT_NE(window_, nullptr) << SDL_GetError();
        renderer_ = Ref<IRenderer>::Adopt(CreateRenderer(window_, 160, 120, SCREEN_WINDOW));
        ASSERT_TRUE(renderer_);
        renderer_->SetBlendMode(BLEND_NONE);
        renderer_->SetDepthTest(false);
    }
    void TearDown() override {
        renderer_.Reset();
        if (window_) SDL_DestroyWindow(window_);
        SDL_Quit();
    }

    Ref<IImageBuffer> Screenshot() { return Ref<IImageBuffer>::Adopt(renderer_->CreateScreenshot()); }

    // Draws the vertices as a triangle list through a vertex stream.
    template <class Vertex>
    void Draw(const VertexElement* layout, const Vertex* vertices, uint32_t count) {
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
    auto texture = Ref<ITexture>::Adopt(renderer_->CreateTexture(3u, 2u, PIXELFORMAT_A8R8G8B8));
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->GetTextureSize().width, 4);
    const uint32_t pixels[2][3] = {{0xFF0000FF, 0xFF00FF00, 0xFFFF0000}, {0xFF123456, 0xFFABCDEF, 0xFF808080}};
    ImageLock* lock = texture->Lock();
    ASSERT_NE(lock, nullptr);
    for (int y = 0; y < 2; ++y) std::memcpy(static_cast<uint8_t*>(lock->bits) + y * lock->pitch, pixels[y], 12);
    texture->Unlock();

    renderer_->Clear(Color{});
    ASSERT_TRUE(renderer_->SetTexture(0, texture.Get()));
    const float u = 3.0f / 4.0f;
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
    renderer_->SetTexture(0, nullptr);
}

TEST_F(GlRendererTest, RenderTargetIsDrawnIntoAndReadThroughLock) {
    auto target = Ref<IRenderTarget>::Adopt(renderer_->CreateRenderTarget(300u, 200u, PIXELFORMAT_A8R8G8B8));
    ASSERT_TRUE(target);
    renderer_->Clear(Color{0, 255, 0, 255});
    ASSERT_TRUE(renderer_->SetRenderTarget(0, target.Get()));
    renderer_->Clear(Color{255, 0, 0, 255});
    const Color red{0, 0, 255, 255};
    const ColoredVertex rect[] = {
        {0, 0, 0, 1, red}, {100, 0, 0, 1, red}, {0, 50, 0, 1, red},
        {100, 0, 0, 1, red}, {100, 50, 0, 1, red}, {0, 50, 0, 1, red},
    };
    Draw(kColoredLayout, rect, 6);
    ASSERT_TRUE(renderer_->SetRenderTarget(0, nullptr));

    ImageLock* lock = target->Lock();
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(lock->width, 300);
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

TEST_F(GlRendererTest, TextureSizesBeyondTheDeviceAreRefused) {
    const uint32_t max = renderer_->GetDevice() ? 1u << 30 : 0;
    EXPECT_EQ(renderer_->CreateTexture(max, 1u, PIXELFORMAT_A8R8G8B8), nullptr);
    EXPECT_EQ(renderer_->CreateTexture(0x80000001u, 1u, PIXELFORMAT_A8R8G8B8), nullptr);
    EXPECT_EQ(renderer_->CreateRenderTarget(1u, 1u << 30, PIXELFORMAT_A8R8G8B8), nullptr);
    EXPECT_EQ(renderer_->CreateDepthBuffer(1u << 30, 1u, DEPTHFORMAT_D16), nullptr);
    EXPECT_EQ(renderer_->CreateTexture(4u, 4u, static_cast<PixelFormat>(5)), nullptr);
    auto empty = Ref<ITexture>::Adopt(renderer_->CreateTexture(0u, 0u, PIXELFORMAT_R5G6B5));
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->GetTextureSize().width, 1);
    EXPECT_EQ(empty->GetSize().width, 0);
}

}  // namespace
}  // namespace vell
