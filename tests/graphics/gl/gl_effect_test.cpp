/*
 * Loads the documentation's grayscale effect on an OpenGL renderer and checks loading from each
 * kind of source, the rules for getting and setting parameters, the pixels its single pass
 * renders, state restoring after End, rendering after device loss and reset, and failure on broken
 * programs. The fixture holds one renderer and effect loader per test; Render draws a full-target
 * quad through every pass between Begin and End and then puts the back buffer back as target 0.
 * Rendered pixels are compared with Luma of SourcePixel, so changing either helper changes what
 * the shader must produce.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "graphics/effects/effect.h"
#include "graphics/renderer/renderer.h"
#include "vell/effect.h"
#include "vell/file.h"
#include "vell/ref.h"
#include "vell/render_target.h"
#include "vell/renderer.h"
#include "vell/stream.h"
#include "vell/texture.h"
#include "vell/vertex_stream.h"

namespace vell {
namespace {

// The example effect of the documentation (found by a configured path: a compiler
// cache may rewrite __FILE__ to a relative one).
const std::string kGrayscalePath = VELL_DOCS_DIR "/effects/grayscale.fx";

// Widens each byte to one UTF-16 unit, which is right only for ASCII paths.
std::u16string Utf16(const std::string& ascii) { return {ascii.begin(), ascii.end()}; }

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // Reads the whole file as bytes; a path that cannot be opened gives an empty string.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct QuadVertex {
    float x, y, z, rhw;
    float u, v;
};
// Offsets follow QuadVertex: four position floats take 16 bytes, so texture coordinates start at
// 16; the empty element ends the list.
const VertexElement kQuadLayout[] = {{0, ELEMENT_POSITION4, 0}, {16, ELEMENT_TEXCOORD2, 0}, {}};

// A 4 x 4 source whose pixels all differ: bytes blue, green, red, alpha.
Color SourcePixel(int x, int y) {
    // Blue steps 60 per column, green 70 per row from 20, and red falls 50 per column and 10 per
    // row, so every value stays within 0..255 (red at (3, 3) is 75) and no two pixels match.
    return {static_cast<uint8_t>(x * 60), static_cast<uint8_t>(y * 70 + 20),
            static_cast<uint8_t>(255 - x * 50 - y * 10), 255};
}

uint8_t Luma(const Color& c) {
    // Weights 0.299, 0.587 and 0.114, rounded to nearest; for SourcePixel(0, 0), with red 255,
    // green 20 and blue 0, this gives 76.2 + 11.7 = 88.
    return static_cast<uint8_t>(std::lround((0.299 * c.red + 0.587 * c.green + 0.114 * c.blue)));
}

class GlEffectTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window_ = SDL_CreateWindow("test", 0, 0, 64, 64, SDL_WINDOW_OPENGL);
        ASSERT_NE(window_, nullptr) << SDL_GetError();
        renderer_ = Ref<IRenderer>::Adopt(CreateRenderer(window_, 64, 64, SCREEN_WINDOW));
        ASSERT_TRUE(renderer_);
        // With the depth test off, the quads drawn at z = 0 are never rejected by depth.
        ASSERT_TRUE(renderer_->SetDepthTest(false));
        loader_ = Ref<IEffectLoader>::Adopt(CreateEffectLoader(renderer_.Get()));
        ASSERT_TRUE(loader_);
    }
    void TearDown() override {
        // Loader, then renderer, then window, then SDL: each is released before whatever it was
        // created from.
        loader_.Reset();
        renderer_.Reset();
        if (window_) SDL_DestroyWindow(window_);
        SDL_Quit();
    }

    // A failed load adopts null, which callers catch with ASSERT_TRUE.
    Ref<IEffect> LoadGrayscale() { return Ref<IEffect>::Adopt(loader_->Load(Utf16(kGrayscalePath).c_str())); }

    Ref<ITexture> MakeSource() {
        auto texture = Ref<ITexture>::Adopt(renderer_->CreateTexture(4u, 4u, PIXELFORMAT_A8R8G8B8));
        ImageLock* lock = texture->Lock();
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 4; ++x) {
                const Color c = SourcePixel(x, y);
                std::memcpy(static_cast<uint8_t*>(lock->bits) + y * lock->pitch + x * 4, &c, 4);
            }
        }
        texture->Unlock();
        return texture;
    }

    // Runs every pass of the effect over the whole 4 x 4 target and reads it back.
    void Render(IEffect* effect, IRenderTarget* target) {
        // Two clip-space triangles with rhw 1 and texture coordinates running 0 to 1 cover the
        // whole target.
        const QuadVertex quad[] = {
            {-1, -1, 0, 1, 0, 0}, {1, -1, 0, 1, 1, 0}, {-1, 1, 0, 1, 0, 1},
            {1, -1, 0, 1, 1, 0},  {1, 1, 0, 1, 1, 1},  {-1, 1, 0, 1, 0, 1},
        };
        auto buffer = Ref<IVertexBuffer>::Adopt(renderer_->CreateVertexBuffer(kQuadLayout, 6));
        auto stream = Ref<IVertexStream>::Adopt(renderer_->CreateVertexStream());
        ASSERT_TRUE(buffer->Append(quad, 6, 1));
        ASSERT_TRUE(buffer->Commit());
        ASSERT_TRUE(stream->SetVertexBuffer(0, buffer.Get()));
        // Clear acts on target 0 after the switch, so only the render target turns black.
        ASSERT_TRUE(renderer_->SetRenderTarget(0, target));
        renderer_->Clear(Color{0, 0, 0, 255});
        ASSERT_TRUE(renderer_->SetVertexStream(stream.Get()));
        // Begin returns the current technique's pass count; the grayscale file has exactly one
        // pass.
        const uint32_t passes = effect->Begin();
        ASSERT_EQ(passes, 1u);
        for (uint32_t pass = 0; pass < passes; ++pass) {
            ASSERT_TRUE(effect->BeginPass(pass));
            ASSERT_TRUE(renderer_->DrawPrimitive(PRIMITIVE_TRIANGLE_LIST, 0, 2));
            ASSERT_TRUE(effect->EndPass());
        }
        ASSERT_TRUE(effect->End());
        // Restores the back buffer as target 0 so later draws and screenshots do not land in the
        // render target.
        ASSERT_TRUE(renderer_->SetRenderTarget(0, nullptr));
    }

    static Color PixelAt(ImageLock* lock, int x, int y) {
        Color c;
        // The pitch gives each row's first byte; each pixel is four bytes in Color's field order.
        std::memcpy(&c, static_cast<uint8_t*>(lock->bits) + y * lock->pitch + x * 4, 4);
        return c;
    }

    SDL_Window* window_ = nullptr;
    Ref<IRenderer> renderer_;
    Ref<IEffectLoader> loader_;
};

TEST_F(GlEffectTest, LoadsFromFilePathStreamAndMemory) {
    const std::u16string path = Utf16(kGrayscalePath);
    auto file = Ref<IFile>::Adopt(CreateFileFromPath(path.c_str()));
    auto stream = Ref<IInputStream>::Adopt(CreateFileInputStream(path.c_str()));
    const std::string bytes = ReadAll(kGrayscalePath);
    ASSERT_TRUE(file && stream && !bytes.empty());
    Ref<IEffect> effects[] = {
        Ref<IEffect>::Adopt(loader_->Load(file.Get())),
        Ref<IEffect>::Adopt(loader_->Load(path.c_str())),
        Ref<IEffect>::Adopt(loader_->Load(stream.Get())),
        Ref<IEffect>::Adopt(loader_->Load(bytes.data(), static_cast<uint32_t>(bytes.size()))),
    };
    for (auto& effect : effects) {
        ASSERT_TRUE(effect);
        EXPECT_TRUE(effect->IsLoaded());
        EXPECT_EQ(effect->AddRef(), 3);  // the caller's, the renderer's and this one
        effect->Release();
        // The technique name must exist in the file, and sepia does not.
        EXPECT_TRUE(effect->SetTechnique("grayscale"));
        EXPECT_FALSE(effect->SetTechnique("sepia"));
    }
}

TEST_F(GlEffectTest, ParametersStartAtTheProgramsDefaultsAndRoundTrip) {
    auto effect = LoadGrayscale();
    ASSERT_TRUE(effect);
    float v[4] = {};
    ASSERT_TRUE(effect->GetVector("tint", v));
    for (float component : v) EXPECT_EQ(component, 1.0f);
    Matrix4 m;
    ASSERT_TRUE(effect->GetMatrix("transform", &m));
    // Indices 0, 5, 10 and 15 are the diagonal, so the default transform is the identity.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(m.m[i / 4][i % 4], i % 5 == 0 ? 1.0f : 0.0f);

    const float quarter[4] = {1.0f, 0.5f, 0.25f, 1.0f};
    ASSERT_TRUE(effect->SetVector("tint", quarter));
    Color color;
    ASSERT_TRUE(effect->GetColor("tint", &color));
    EXPECT_EQ(color.red, 255);
    // Components become bytes by multiplying by 255 and truncating: 0.5 gives 127.5 → 127 and 0.25
    // gives 63.75 → 63.
    EXPECT_EQ(color.green, 127);
    EXPECT_EQ(color.blue, 63);
    EXPECT_EQ(color.alpha, 255);

    // Fields are blue, green, red, alpha, so this sets red 255, green 51, blue 0 and alpha 102.
    ASSERT_TRUE(effect->SetColor("tint", Color{0, 51, 255, 102}));
    float three[3] = {};
    ASSERT_TRUE(effect->GetVector3("tint", three));
    // GetVector3 returns red, green, blue: 255/255 = 1, 51/255 = 0.2 and 0.
    EXPECT_FLOAT_EQ(three[0], 1.0f);
    EXPECT_FLOAT_EQ(three[1], 0.2f);
    EXPECT_FLOAT_EQ(three[2], 0.0f);
    float raw[4] = {};
    ASSERT_TRUE(effect->GetValue("tint", raw, sizeof raw));
    // Alpha 102/255 = 0.4 is the fourth float.
    EXPECT_FLOAT_EQ(raw[3], 0.4f);
    const float half[2] = {0.5f, 0.5f};
    // Eight bytes set only the first two floats of tint.
    ASSERT_TRUE(effect->SetValue("tint", half, sizeof half));
    float two[2] = {};
    ASSERT_TRUE(effect->GetVector2("tint", two));
    EXPECT_EQ(two[1], 0.5f);

    const Matrix4 mirror{{{-1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0.5f, 0, 0, 1}}};
    ASSERT_TRUE(effect->SetMatrix("transform", mirror));
    ASSERT_TRUE(effect->GetMatrix("transform", &m));
    // Matrices round-trip bit for bit.
    EXPECT_EQ(std::memcmp(&m, &mirror, sizeof m), 0);
}

TEST_F(GlEffectTest, ParametersRefuseUnknownNamesAndOtherKinds) {
    auto effect = LoadGrayscale();
    ASSERT_TRUE(effect);
    auto texture = MakeSource();
    float v[16] = {};
    Matrix4 m;
    EXPECT_FALSE(effect->SetVector("missing", v));
    EXPECT_FALSE(effect->SetVector(nullptr, v));
    EXPECT_FALSE(effect->GetVector(nullptr, v));
    // Each parameter has one kind (tint a vector, transform a matrix, source a texture), and a
    // setter of another kind fails.
    EXPECT_FALSE(effect->SetVector("transform", v));
    EXPECT_FALSE(effect->SetMatrix("tint", m));
    EXPECT_FALSE(effect->SetTexture("tint", texture.Get()));
    EXPECT_FALSE(effect->SetTexture("source", nullptr));
    EXPECT_TRUE(effect->SetTexture("source", texture.Get()));
    EXPECT_FALSE(effect->SetValue("source", v, 4));
    // 17 bytes is one more than tint's four floats hold, while 64 bytes exactly fill the matrix.
    EXPECT_FALSE(effect->SetValue("tint", v, 17));
    EXPECT_TRUE(effect->SetValue("transform", v, 64));
    EXPECT_FALSE(effect->GetValue("tint", nullptr, 4));
    EXPECT_FALSE(effect->BeginPass(0));  // not begun
    // Begin while already begun returns 0, pass 1 is out of range for a single pass, the technique
    // cannot change before End, and End succeeds once.
    EXPECT_EQ(effect->Begin(), 1u);
    EXPECT_EQ(effect->Begin(), 0u);
    EXPECT_FALSE(effect->BeginPass(1));
    EXPECT_FALSE(effect->SetTechnique("grayscale"));
    EXPECT_TRUE(effect->End());
    EXPECT_FALSE(effect->End());
}

TEST_F(GlEffectTest, GrayscalePassRendersIntoARenderTarget) {
    auto effect = LoadGrayscale();
    ASSERT_TRUE(effect);
    auto source = MakeSource();
    auto target = Ref<IRenderTarget>::Adopt(renderer_->CreateRenderTarget(4u, 4u, PIXELFORMAT_A8R8G8B8));
    ASSERT_TRUE(target);
    ASSERT_TRUE(effect->SetTexture("source", source.Get()));
    ASSERT_NO_FATAL_FAILURE(Render(effect.Get(), target.Get()));
    ImageLock* lock = target->Lock();
    ASSERT_NE(lock, nullptr);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            const Color c = PixelAt(lock, x, y);
            // Every channel must be the source pixel's luma within 1, with alpha kept at 255.
            const int expected = Luma(SourcePixel(x, y));
            EXPECT_NEAR(c.red, expected, 1) << x << "," << y;
            EXPECT_EQ(c.red, c.green);
            EXPECT_EQ(c.red, c.blue);
            EXPECT_EQ(c.alpha, 255);
        }
    }
    target->Unlock();

    // A red tint and a mirror in x (row vectors: the matrix's first column negates x).
    const Matrix4 mirror{{{-1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    ASSERT_TRUE(effect->SetMatrix("transform", mirror));
    // Color{0, 0, 255, 255} tints red only, so green and blue come out 0 and red carries the gray
    // value.
    ASSERT_TRUE(effect->SetColor("tint", Color{0, 0, 255, 255}));
    ASSERT_NO_FATAL_FAILURE(Render(effect.Get(), target.Get()));
    lock = target->Lock();
    ASSERT_NE(lock, nullptr);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            const Color c = PixelAt(lock, x, y);
            // Column x shows source column 3 - x because the mirror negates x.
            EXPECT_NEAR(c.red, Luma(SourcePixel(3 - x, y)), 1) << x << "," << y;
            EXPECT_EQ(c.green, 0);
            EXPECT_EQ(c.blue, 0);
        }
    }
    target->Unlock();
}

TEST_F(GlEffectTest, PassStatesAreRestoredAfterEndAndTheBuiltInProgramDrawsAgain) {
    auto effect = LoadGrayscale();
    ASSERT_TRUE(effect);
    auto source = MakeSource();
    auto target = Ref<IRenderTarget>::Adopt(renderer_->CreateRenderTarget(4u, 4u, PIXELFORMAT_A8R8G8B8));
    ASSERT_TRUE(effect->SetTexture("source", source.Get()));
    // Additive blending is set before the effect runs, to show the pass overrides it and End
    // brings it back.
    ASSERT_TRUE(renderer_->SetBlendMode(BLEND_ADD));
    ASSERT_NO_FATAL_FAILURE(Render(effect.Get(), target.Get()));
    // The pass drew with blending off; after End, adding blue to the back
    // buffer's black shows blending is on again and the built-in program draws.
    struct ColoredVertex {
        float x, y, z, rhw;
        Color color;
    };
    const VertexElement layout[] = {{0, ELEMENT_POSITION4, 0}, {16, ELEMENT_COLOR, 0}, {}};
    const Color blue{200, 0, 0, 255};
    // Corners are in pixels with rhw 1; the triangle covers the top-left half of the 64 × 64 back
    // buffer, including pixel (1, 1).
    const ColoredVertex quad[] = {{0, 0, 0, 1, blue}, {64, 0, 0, 1, blue}, {0, 64, 0, 1, blue}};
    renderer_->Clear(Color{10, 0, 0, 255});
    auto buffer = Ref<IVertexBuffer>::Adopt(renderer_->CreateVertexBuffer(layout, 3));
    auto stream = Ref<IVertexStream>::Adopt(renderer_->CreateVertexStream());
    ASSERT_TRUE(buffer->Append(quad, 3, 1) && buffer->Commit() && stream->SetVertexBuffer(0, buffer.Get()));
    ASSERT_TRUE(renderer_->SetVertexStream(stream.Get()));
    ASSERT_TRUE(renderer_->DrawPrimitive(PRIMITIVE_TRIANGLE_LIST, 0, 1));
    auto shot = Ref<IImageBuffer>::Adopt(renderer_->CreateScreenshot());
    ImageLock* lock = shot->Lock();
    // Blue 200 added to the blue 10 of the clear gives 210; without blending the pixel would read
    // 200.
    EXPECT_EQ(PixelAt(lock, 1, 1).blue, 210);
    shot->Unlock();
}

TEST_F(GlEffectTest, EffectRendersAfterTheLostAndResetPasses) {
    auto effect = LoadGrayscale();
    ASSERT_TRUE(effect);
    // The registry is on the concrete Renderer, so the interface pointer is cast down.
    auto* renderer = static_cast<Renderer*>(renderer_.Get());
    EXPECT_EQ(renderer->GetRegistry(Renderer::REGISTRY_EFFECTS).GetCount(), 1u);
    renderer->OnLostDevice();
    renderer->OnResetDevice();
    auto source = MakeSource();
    auto target = Ref<IRenderTarget>::Adopt(renderer_->CreateRenderTarget(4u, 4u, PIXELFORMAT_A8R8G8B8));
    ASSERT_TRUE(effect->SetTexture("source", source.Get()));
    ASSERT_NO_FATAL_FAILURE(Render(effect.Get(), target.Get()));
    ImageLock* lock = target->Lock();
    // The tint stays at its default of all ones, so the green channel also carries the luma.
    EXPECT_NEAR(PixelAt(lock, 2, 1).green, Luma(SourcePixel(2, 1)), 1);
    target->Unlock();
}

TEST_F(GlEffectTest, BrokenProgramFailsToLoadKeepingTheCompilerMessages) {
    std::string text = ReadAll(kGrayscalePath);
    const std::string good = "float luma = dot(";
    ASSERT_NE(text.find(good), std::string::npos);
    // The call is swapped for an undefined function, so the program no longer compiles while the
    // effect text still parses.
    text.replace(text.find(good), good.size(), "float luma = undefinedFunction(");
    // A compile failure gives null from the loader, not an unloaded effect.
    EXPECT_EQ(loader_->Load(text.data(), static_cast<uint32_t>(text.size())), nullptr);

    auto effect = Ref<IEffect>::Adopt(renderer_->CreateEffect());
    ASSERT_TRUE(effect);
    const std::string goodFile = ReadAll(kGrayscalePath);
    ASSERT_TRUE(effect->Load(goodFile.data(), static_cast<uint32_t>(goodFile.size())))
        << static_cast<Effect*>(effect.Get())->GetMessages();
    // A failed reload leaves nothing loaded, with the compiler's words kept.
    EXPECT_FALSE(effect->Load(text.data(), static_cast<uint32_t>(text.size())));
    EXPECT_FALSE(effect->IsLoaded());
    const std::string& messages = static_cast<Effect*>(effect.Get())->GetMessages();
    // The kept messages name the program that failed, as the file declares it.
    EXPECT_NE(messages.find("program gray"), std::string::npos) << messages;
    // With nothing loaded, Begin gives 0 passes.
    EXPECT_EQ(effect->Begin(), 0u);

    // A vertex program without main links to nothing; one name cannot be two uniforms.
    const char* broken[] = {
        "vertex v\n#version 330 core\nvoid helper() {}\nend\n"
        "fragment f\n#version 330 core\nout vec4 c;\nvoid main() { c = vec4(1.0); }\nend\n"
        "technique t\npass\nprogram v f\n",
        "vertex v\n#version 330 core\nuniform float k;\nvoid main() { gl_Position = vec4(k); }\nend\n"
        "fragment f\n#version 330 core\nuniform vec2 k;\nout vec4 c;\nvoid main() { c = vec4(k, 0.0, 1.0); }\nend\n"
        "technique t\npass\nprogram v f\n",
    };
    // Both texts parse, so each failure comes from linking the programs, and each leaves messages
    // behind.
    for (const char* b : broken) {
        EXPECT_FALSE(effect->Load(b, static_cast<uint32_t>(std::strlen(b)))) << b;
        EXPECT_FALSE(static_cast<Effect*>(effect.Get())->GetMessages().empty());
    }
}

}  // namespace
}  // namespace vell
