/*
 * Runs the host's GraphicsContext on a real SDL window and checks its drawing layers by reading
 * back screenshots. Start-up makes texture loaders and five layers, each with sprite, font, line
 * and fill drawers plus shaders. Drawing submitted between BeginFrame and EndFrame appears when
 * RenderFrame runs, with layer 0 at the rear and 4 at the front. Within a layer, sprites come
 * under fills, fills under lines, and lines under text. SetUp starts SDL and the context and
 * TearDown shuts both down, while BeginFrame and EndFrame also run caller hooks in order.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <vector>

#include "host/graphics_context.h"
#include "host/host.h"
#include "host/window.h"
#include "vell/image.h"
#include "vell/texture.h"

namespace brelt::test {
namespace {

constexpr int32_t kWidth = 64;
constexpr int32_t kHeight = 48;

const vell::Color kBlack{0, 0, 0, 255};
// Colour fields run blue, green, red, alpha, so red sits third.
const vell::Color kRed{0, 0, 255, 255};
const vell::Color kGreen{0, 255, 0, 255};
const vell::Color kBlue{255, 0, 0, 255};
const vell::Color kWhite{255, 255, 255, 255};

// Alpha is ignored because only the presented colour is compared.
bool Same(const vell::Color& a, const vell::Color& b) {
    return a.blue == b.blue && a.green == b.green && a.red == b.red;
}

// Records hook calls; SetUp clears it, and the start-up test clears it itself.
std::vector<int> g_calls;
void First() { g_calls.push_back(1); }
void Second() { g_calls.push_back(2); }
void Third() { g_calls.push_back(3); }

class GraphicsContextTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window_.Create(u"layers", {kWidth, kHeight});
        ASSERT_TRUE(graphics_.Initialize(window_.GetHandle(), {kWidth, kHeight}, nullptr));
        g_calls.clear();
    }
    void TearDown() override {
        graphics_.Shutdown();
        window_.Destroy();
        SDL_Quit();
    }

    vell::IFillShape2D* Fills(int32_t depth) { return graphics_.GetLayer(depth)->fills.Get(); }
    vell::ILineShape2D* Lines(int32_t depth) { return graphics_.GetLayer(depth)->lines.Get(); }

    // The presented picture, as the runner's screenshots see it.
    vell::Color Pixel(int32_t x, int32_t y) {
        // Takes a fresh screenshot per call and releases it; if the shot or its lock fails, the
        // colour stays all zero.
        vell::IImageBuffer* shot = graphics_.GetRenderer()->CreateScreenshot();
        vell::Color color{};
        if (!shot) return color;
        if (vell::ImageLock* lock = shot->Lock()) {
            // Assumes 4 bytes per pixel in the same blue, green, red, alpha order as Color.
            std::memcpy(&color, static_cast<uint8_t*>(lock->bits) + y * lock->pitch + x * 4, sizeof color);
            shot->Unlock();
        }
        shot->Release();
        return color;
    }

    // A 4 x 4 texture of one colour; a new reference.
    vell::ITexture* SolidTexture(const vell::Color& color) {
        vell::ITexture* texture = graphics_.GetRenderer()->CreateTexture(4, 4, vell::PIXELFORMAT_A8R8G8B8);
        if (!texture) return nullptr;
        if (vell::ImageLock* lock = texture->Lock()) {
            for (int32_t y = 0; y < lock->height; ++y)
                for (int32_t x = 0; x < lock->width; ++x)
                    std::memcpy(static_cast<uint8_t*>(lock->bits) + y * lock->pitch + x * 4, &color, sizeof color);
            texture->Unlock();
        }
        return texture;
    }

    Window window_;
    GraphicsContext graphics_;
};

TEST_F(GraphicsContextTest, StartUpMakesTheLoadersAndFiveCompleteLayers) {
    EXPECT_NE(graphics_.GetTextureLoader(), nullptr);
    EXPECT_NE(graphics_.GetTextureManagerLoader(), nullptr);
    for (int32_t depth = 0; depth < GraphicsContext::kLayerCount; ++depth) {
        const DrawLayer* layer = graphics_.GetLayer(depth);
        ASSERT_NE(layer, nullptr) << depth;
        EXPECT_TRUE(layer->sprite && layer->spriteShader && layer->font && layer->fontShader && layer->lines &&
                    layer->fills && layer->shapeShader);
    }
    EXPECT_EQ(graphics_.GetLayer(-1), nullptr);
    EXPECT_EQ(graphics_.GetLayer(5), nullptr);
}

TEST_F(GraphicsContextTest, LayersDrawRearToFrontEachAsSpritesFillsLinesWhateverTheSubmissionOrder) {
    graphics_.BeginFrame({});
    // Clearing after BeginFrame starts every pixel black.
    ASSERT_TRUE(graphics_.GetRenderer()->Clear(kBlack));
    // Front first, rear last; in the middle layer the line before the fill.
    ASSERT_TRUE(Fills(4)->DrawRect({0, 0, kWidth / 2, kHeight}, kRed));
    ASSERT_TRUE(Lines(2)->DrawLine({0, 10}, {kWidth, 10}, kBlue));
    ASSERT_TRUE(Fills(2)->DrawRect({kWidth / 2, 0, kWidth, kHeight}, kWhite));
    ASSERT_TRUE(Fills(0)->DrawRect({0, 0, kWidth, kHeight}, kGreen));
    // In layer 3 the fill before a wider sprite.
    ASSERT_TRUE(Fills(3)->DrawRect({40, 20, kWidth, 28}, kGreen));
    vell::ITexture* texture = SolidTexture(kBlue);
    ASSERT_NE(texture, nullptr);
    vell::ISprite2D* sprite = graphics_.GetLayer(3)->sprite.Get();
    EXPECT_TRUE(sprite->SetTexture(texture));
    // The test drops its own reference once the sprite holds the texture.
    texture->Release();
    // The sprite spans x 36 to 64, wider than layer 3's fill at 40 to 64 on the same rows, so x 38
    // shows only the sprite.
    ASSERT_TRUE(sprite->DrawStretch({36, 20, kWidth, 28}, kWhite));
    graphics_.EndFrame({});
    // Layers are composed only when the frame is rendered, so screenshots are taken after this.
    graphics_.RenderFrame();

    struct Case {
        int32_t x, y;
        vell::Color expected;
    };
    const Case cases[] = {
        {5, 30, kRed},     // layer 4 over layer 0
        {5, 10, kRed},     // layer 4 over layer 2's line
        {50, 30, kWhite},  // layer 2 over layer 0
        {50, 10, kBlue},   // a layer's lines over its fills
        {38, 24, kBlue},   // layer 3's sprite over layer 2
        {50, 24, kGreen},  // a layer's fills over its sprites
    };
    for (const Case& c : cases) {
        const vell::Color got = Pixel(c.x, c.y);
        EXPECT_TRUE(Same(got, c.expected)) << c.x << "," << c.y << ": " << int(got.red) << " " << int(got.green)
                                           << " " << int(got.blue);
    }
}

TEST_F(GraphicsContextTest, TextLiesOverTheLinesOfItsLayer) {
    graphics_.BeginFrame({});
    ASSERT_TRUE(graphics_.GetRenderer()->Clear(kBlack));
    vell::FontDesc font;
    font.size = 32;
    font.bold = 1;
    // Bold 32-pixel "WWW" in red at the top left of layer 1.
    ASSERT_TRUE(graphics_.GetLayer(1)->font->DrawString(u"WWW", {0, 0}, font, kRed, 0xFFFFFFFF));
    // Blue lines cover every row of the same layer, so any red left shows text drawn over them.
    for (int32_t y = 0; y < kHeight; ++y) ASSERT_TRUE(Lines(1)->DrawLine({0, y}, {kWidth, y}, kBlue));
    graphics_.EndFrame({});
    graphics_.RenderFrame();

    int red = 0;
    int blue = 0;
    for (int32_t y = 0; y < kHeight; ++y) {
        for (int32_t x = 0; x < kWidth; ++x) {
            const vell::Color got = Pixel(x, y);
            red += Same(got, kRed);
            blue += Same(got, kBlue);
        }
    }
    EXPECT_GT(red, 0);
    // Blue must also survive around the glyphs.
    EXPECT_GT(blue, 0);
}

TEST_F(GraphicsContextTest, BeginFrameDropsLastFramesDrawing) {
    graphics_.BeginFrame({});
    ASSERT_TRUE(Fills(1)->DrawRect({0, 0, kWidth, kHeight}, kGreen));
    graphics_.EndFrame({});
    graphics_.RenderFrame();
    ASSERT_TRUE(Same(Pixel(8, 8), kGreen));

    // The second frame submits no drawing, so green would remain only if the last frame's drawing
    // carried over.
    graphics_.BeginFrame({});
    ASSERT_TRUE(graphics_.GetRenderer()->Clear(kBlack));
    graphics_.EndFrame({});
    graphics_.RenderFrame();
    EXPECT_TRUE(Same(Pixel(8, 8), kBlack));
}

TEST_F(GraphicsContextTest, HooksRunInTheOrderAdded) {
    // BeginFrame runs its hooks in list order during the call.
    graphics_.BeginFrame({First, Second});
    EXPECT_EQ(g_calls, (std::vector<int>{1, 2}));
    // EndFrame's hooks follow, and one hook may appear in both lists.
    graphics_.EndFrame({Third, First});
    EXPECT_EQ(g_calls, (std::vector<int>{1, 2, 3, 1}));
}

TEST(GraphicsContextStartUp, NoWindowFailsAndLeavesNothingToDraw) {
    GraphicsContext graphics;
    // Without a window, Initialize fails and leaves renderer, loaders and layers null.
    EXPECT_FALSE(graphics.Initialize(nullptr, {kWidth, kHeight}, nullptr));
    EXPECT_EQ(graphics.GetRenderer(), nullptr);
    EXPECT_EQ(graphics.GetTextureLoader(), nullptr);
    EXPECT_EQ(graphics.GetLayer(0), nullptr);
    // A screen mode change is refused when no renderer exists.
    EXPECT_FALSE(graphics.ChangeScreenMode(true));
    g_calls.clear();
    graphics.BeginFrame({First});
    graphics.EndFrame({Second});
    graphics.RenderFrame();
    // Hooks still run even with nothing to draw, and RenderFrame returns without a renderer.
    EXPECT_EQ(g_calls, (std::vector<int>{1, 2}));
}

TEST(HostStartUp, TheHostsGraphicsHaveEveryLayerUntilShutdown) {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    {
        HostConfig config;
        config.width = kWidth;
        config.height = kHeight;
        Host host;
        // InitializeHost makes the host's own context the current graphics.
        ASSERT_TRUE(InitializeHost(host, config));
        ASSERT_EQ(CurrentGraphics(), &host.graphics);
        for (int32_t depth = 0; depth < GraphicsContext::kLayerCount; ++depth)
            EXPECT_NE(CurrentGraphics()->GetLayer(depth), nullptr) << depth;
        // ShutdownHost releases the layers and the manager loader.
        ShutdownHost(host);
        EXPECT_EQ(host.graphics.GetLayer(0), nullptr);
        EXPECT_EQ(host.graphics.GetTextureManagerLoader(), nullptr);
    }
    // SDL is shut down only after the host has left scope.
    SDL_Quit();
}

}  // namespace
}  // namespace brelt::test
