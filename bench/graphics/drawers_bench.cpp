// Per-frame cost of the 2D drawers on the real OpenGL renderer (offscreen
// by default): sprites through ISprite2D against a raw-OpenGL program doing
// the least possible, text from a warm glyph cache, and the allocations made
// in steady frames. Prints one figure per line.
#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "raw_gl_sprites.h"
#include "vell/ref.h"
#include "vell/renderer.h"
#include "vell/shader2d.h"
#include "vell/sprite.h"
#include "vell/text_drawer.h"
#include "vell/texture.h"

// Every allocation made on the measuring thread while counting is on.
extern "C" void* __libc_malloc(size_t);
// The overrides below forward to these glibc entry points, so counting adds no allocation of its
// own.
extern "C" void* __libc_calloc(size_t, size_t);
extern "C" void* __libc_realloc(void*, size_t);
namespace {
// counting is per thread, so only allocations on the thread that switches it on are counted;
// allocations is one plain counter.
thread_local bool counting = false;
long allocations = 0;
}  // namespace
// Defining malloc, calloc and realloc here replaces the C library's versions for the whole
// process, so allocations made by the GL driver are counted too.
extern "C" void* malloc(size_t n) {
    if (counting) ++allocations;
    return __libc_malloc(n);
}
extern "C" void* calloc(size_t n, size_t size) {
    if (counting) ++allocations;
    return __libc_calloc(n, size);
}
extern "C" void* realloc(void* p, size_t n) {
    if (counting) ++allocations;
    return __libc_realloc(p, n);
}

namespace {

using namespace vell;
using Clock = std::chrono::steady_clock;

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kTextures = 4;
constexpr int kSpriteSize = 16;
constexpr int kFrames = 15;
const Color kWhite{255, 255, 255, 255};

// Best frame of kFrames after three to warm up, in milliseconds, for each
// of the frame functions; they take turns so that both meet the same load.
std::vector<double> BestMs(const std::vector<std::function<void()>>& frames) {
    std::vector<double> best(frames.size(), 1e9);
    // Three unrecorded rounds, then fifteen recorded ones, 18 in all. The frame functions run in
    // turn within each round.
    for (int i = 0; i < 3 + kFrames; ++i) {
        for (size_t f = 0; f < frames.size(); ++f) {
            const auto start = Clock::now();
            frames[f]();
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            if (i >= 3) best[f] = std::min(best[f], ms);
        }
    }
    return best;
}

uint32_t TexturePixel(int t, int x, int y) {
    // Red is t * 60, green x * 16, blue y * 16; for example, t = 1, x = 2, y = 3 gives 0xFF3C2030.
    // With t < 4 and x, y < 16, each fits its byte.
    return 0xFF000000u | uint32_t(t * 60) << 16 | uint32_t(x * 16) << 8 | uint32_t(y * 16);
}

// The engine objects and the raw GL texture names hold the same pixels, so both sprite paths draw
// identical images.
struct Scene {
    Ref<IRenderer> renderer;
    Ref<ISpriteShader2D> spriteShader;
    Ref<IFontShader2D> fontShader;
    Ref<ISprite2D> sprite;
    Ref<IFont2D> font;
    std::vector<Ref<ITexture>> textures;
    std::vector<GLuint> rawTextures;
};

bool MakeTextures(Scene* scene) {
    std::vector<uint32_t> pixels(kSpriteSize * kSpriteSize);
    for (int t = 0; t < kTextures; ++t) {
        for (int y = 0; y < kSpriteSize; ++y) {
            for (int x = 0; x < kSpriteSize; ++x) pixels[y * kSpriteSize + x] = TexturePixel(t, x, y);
        }
        auto texture = Ref<ITexture>::Adopt(scene->renderer->CreateTexture(kSpriteSize, kSpriteSize,
                                                                           PIXELFORMAT_A8R8G8B8));
        if (!texture) return false;
        ImageLock* lock = texture->Lock();
        for (int y = 0; y < kSpriteSize; ++y) {
            // Rows are copied one by one because lock->pitch may be wider than 64 bytes.
            std::memcpy(static_cast<uint8_t*>(lock->bits) + y * lock->pitch, &pixels[y * kSpriteSize],
                        kSpriteSize * 4);
        }
        texture->Unlock();
        scene->textures.push_back(texture);

        GLuint name = 0;
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        // Mip level 0 only, with nearest filtering, makes the texture complete without mipmaps.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        // On a little-endian host, each 0xAARRGGBB word is stored as B, G, R, A bytes, which is
        // the order GL_BGRA with GL_UNSIGNED_BYTE reads.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kSpriteSize, kSpriteSize, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                     pixels.data());
        scene->rawTextures.push_back(name);
    }
    return true;
}

// n sprites at scattered positions, in kTextures runs of one texture each.
std::vector<RawGlSprites::Sprite> MakeSprites(int n) {
    // The fixed seed gives the same positions for a given n on every run.
    std::mt19937 random(42);
    std::uniform_int_distribution<int> x(0, kWidth - kSpriteSize);
    std::uniform_int_distribution<int> y(0, kHeight - kSpriteSize);
    std::vector<RawGlSprites::Sprite> sprites;
    for (int i = 0; i < n; ++i) {
        sprites.push_back({static_cast<float>(x(random)), static_cast<float>(y(random)),
                           static_cast<uint32_t>(static_cast<int64_t>(i) * kTextures / n)});
    }
    return sprites;
}

void BuildSpriteBatch(Scene& scene, const std::vector<RawGlSprites::Sprite>& sprites) {
    scene.sprite->Clear();
    for (const auto& s : sprites) {
        // SetTexture is called before every Draw, even when the texture has not changed since the
        // previous sprite.
        scene.sprite->SetTexture(scene.textures[s.texture].Get());
        scene.sprite->Draw({static_cast<int32_t>(s.x), static_cast<int32_t>(s.y)}, kWhite);
    }
}

void SpriteFrame(Scene& scene, const std::vector<RawGlSprites::Sprite>& sprites, bool commit) {
    BuildSpriteBatch(scene, sprites);
    // The third timed variant passes false, so it measures the frame with the Commit call left
    // out.
    if (commit) scene.sprite->Commit();
    scene.renderer->BeginScene();
    scene.spriteShader->Draw(scene.sprite.Get());
    scene.renderer->EndScene();
    // glFinish waits until the GPU has finished, so the time includes drawing, not only submitting
    // commands.
    glFinish();
}

// 1,000 glyphs in 20 lines of 50.
std::u16string ThousandGlyphs() {
    const std::u16string words = u"The quick brown fox jumps over the lazy dog, 0123456789! ";
    std::u16string text;
    for (int line = 0; line < 20; ++line) {
        // The index continues across lines, so each line resumes where the last one stopped; the
        // result is 1,000 characters plus 20 newlines.
        for (int i = 0; i < 50; ++i) text += words[(line * 50 + i) % words.size()];
        text += u'\n';
    }
    return text;
}

void TextFrame(Scene& scene, const std::u16string& text) {
    scene.font->Clear();
    scene.font->DrawString(text.c_str(), {0, 0}, 0xFFFFFFFF);
    scene.font->Commit();
    scene.renderer->BeginScene();
    scene.fontShader->Draw(scene.font.Get());
    scene.renderer->EndScene();
    glFinish();
}

// Allocations of 100 frames after warm-up: those of building the batch,
// and those of the whole frame (the GL driver's included).
void CountAllocations(const char* name, const std::function<void()>& build, const std::function<void()>& frame) {
    // Three frames first, so that allocations made on first use are not counted.
    for (int i = 0; i < 3; ++i) frame();
    // The counter is reset before each phase; built keeps the batch-building count before the
    // whole-frame phase starts counting again.
    allocations = 0;
    counting = true;
    for (int i = 0; i < 100; ++i) build();
    counting = false;
    const long built = allocations;
    allocations = 0;
    counting = true;
    for (int i = 0; i < 100; ++i) frame();
    counting = false;
    std::printf("allocations over 100 steady frames, %s: batch building %ld, whole frame with GL calls %ld\n", name,
                built, allocations);
}

}  // namespace

int main() {
    // An overwrite flag of 0 keeps any SDL_VIDEODRIVER already set, so a real display can be
    // chosen from the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return std::fprintf(stderr, "SDL: %s\n", SDL_GetError()), 1;
    SDL_Window* window = SDL_CreateWindow("bench", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL);
    {
        Scene scene;
        scene.renderer = Ref<IRenderer>::Adopt(CreateRenderer(window, kWidth, kHeight, SCREEN_WINDOW));
        if (!scene.renderer) return std::fprintf(stderr, "no renderer\n"), 1;
        scene.renderer->SetCullMode(CULL_NONE);
        scene.renderer->SetBlendMode(BLEND_ALPHA);
        scene.renderer->SetDepthTest(false);
        scene.renderer->SetDepthWrite(false);
        scene.spriteShader = Ref<ISpriteShader2D>::Adopt(CreateSpriteShader2D(scene.renderer.Get()));
        scene.fontShader = Ref<IFontShader2D>::Adopt(CreateFontShader2D(scene.renderer.Get()));
        scene.sprite = Ref<ISprite2D>::Adopt(CreateSprite2D(scene.renderer.Get()));
        scene.font = Ref<IFont2D>::Adopt(CreateFont2D(scene.renderer.Get()));
        if (!MakeTextures(&scene)) return std::fprintf(stderr, "no textures\n"), 1;
        std::printf("renderer: %s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));

        RawGlSprites raw;
        if (!raw.Initialize(kWidth, kHeight, scene.rawTextures)) return std::fprintf(stderr, "raw GL failed\n"), 1;
        for (int n : {1000, 10000, 100000}) {
            const auto sprites = MakeSprites(n);
            // For each n, raw GL, the engine with Commit and the engine without Commit are timed
            // in turn on the same sprite set.
            const std::vector<double> ms = BestMs({[&] { raw.Frame(sprites, kSpriteSize); },
                                                   [&] { SpriteFrame(scene, sprites, true); },
                                                   [&] { SpriteFrame(scene, sprites, false); }});
            std::printf("sprites %6d per frame: raw GL %.3f ms, engine %.3f ms (ratio %.2f), engine without Commit "
                        "%.3f ms (ratio %.2f)\n",
                        n, ms[0], ms[1], ms[1] / ms[0], ms[2], ms[2] / ms[0]);
        }

        const std::u16string text = ThousandGlyphs();
        // One untimed frame fills the glyph cache, so the timed frames run with it warm.
        TextFrame(scene, text);
        std::printf("text 1000 glyphs per frame, warm cache: %.3f ms\n", BestMs({[&] { TextFrame(scene, text); }})[0]);

        const auto sprites = MakeSprites(10000);
        CountAllocations(
            "10000 sprites", [&] { BuildSpriteBatch(scene, sprites); }, [&] { SpriteFrame(scene, sprites, true); });
        CountAllocations(
            "10000 sprites, raw GL for comparison", [] {}, [&] { raw.Frame(sprites, kSpriteSize); });
        CountAllocations(
            "1000 glyphs",
            [&] {
                scene.font->Clear();
                scene.font->DrawString(text.c_str(), {0, 0}, 0xFFFFFFFF);
            },
            [&] { TextFrame(scene, text); });
        // The raw textures are deleted inside the block, while the window and its GL context still
        // exist. The Scene's references are released at the closing brace, before
        // SDL_DestroyWindow.
        for (GLuint name : scene.rawTextures) glDeleteTextures(1, &name);
    }
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
