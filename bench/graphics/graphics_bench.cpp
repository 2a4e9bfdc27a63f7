/*
 * Google Benchmark cases for renderer-side costs: creating and filling textures, texture-manager
 * lookups that hit, miss or ask for an unknown id, and lost/reset passes over many resources.
 * GetGl builds a single offscreen window and Renderer on first use, and every case shares them.
 * Each lookup benchmark constructs a List, which writes a bitmap and an XML texture list to a
 * temporary directory, loads them into a texture manager, and removes the directory when it is
 * destroyed.
 */
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "graphics/renderer/renderer.h"
#include "vell/image_loader.h"
#include "vell/ref.h"
#include "vell/render_target.h"
#include "vell/texture.h"
#include "vell/texture_loader.h"
#include "vell/texture_manager.h"

namespace {

using vell::Ref;

// One window and renderer for the whole run.
struct Gl {
    Gl() {
        // An overwrite flag of 0 keeps any SDL_VIDEODRIVER already set in the environment.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        SDL_Init(SDL_INIT_VIDEO);
        window = SDL_CreateWindow("bench", 0, 0, 640, 480, SDL_WINDOW_OPENGL);
        renderer = Ref<vell::Renderer>::Adopt(new vell::Renderer());
        // Without a window or an initialised renderer no case can run, so the process aborts.
        if (!window || !renderer->Initialize(window, 640, 480, vell::SCREEN_WINDOW)) std::abort();
    }
    SDL_Window* window = nullptr;
    Ref<vell::Renderer> renderer;
};

Gl& GetGl() {
    // A function-local static is built on the first call, once benchmarks start, and then shared.
    static Gl gl;
    return gl;
}

void BM_TextureCreateAndUpload512(benchmark::State& state) {
    vell::IRenderer* renderer = GetGl().renderer.Get();
    auto image = Ref<vell::IImageBuffer>::Adopt(vell::CreateImageBuffer(512, 512, vell::PIXELFORMAT_A8R8G8B8));
    for (auto _ : state) {
        // Each iteration creates a texture, copies the 512 x 512 source into its lock, unlocks it,
        // and releases it at the end of the iteration.
        auto texture = Ref<vell::ITexture>::Adopt(renderer->CreateTexture(512u, 512u, vell::PIXELFORMAT_A8R8G8B8));
        vell::ImageLock* lock = texture->Lock();
        image->CopyTo(lock);
        texture->Unlock();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TextureCreateAndUpload512)->Unit(benchmark::kMicrosecond);

// A texture list of two 64 x 64 pictures in a temporary directory.
struct List {
    List() {
        char pattern[] = "/tmp/vell-bench-XXXXXX";
        dir = mkdtemp(pattern);
        auto image = Ref<vell::IImageBuffer>::Adopt(vell::CreateImageBuffer(64, 64, vell::PIXELFORMAT_R8G8B8));
        auto saver = Ref<vell::IImageSaver>::Adopt(vell::CreateBitmapImageSaver());
        const std::string picture = dir + "/p.bmp";
        saver->Save(image.Get(), std::u16string(picture.begin(), picture.end()).c_str());
        // Ids 1 and 2 both point at the same bitmap file.
        std::ofstream(dir + "/list.xml") << "<list><config><cache-size>16384</cache-size></config><textures>"
                                         << "<texture id=\"1\"><path>" << picture << "</path></texture>"
                                         << "<texture id=\"2\"><path>" << picture << "</path></texture>"
                                         << "</textures></list>";
        loader = Ref<vell::ITextureLoader>::Adopt(vell::CreateTextureLoader(GetGl().renderer.Get(), nullptr));
        manager = Ref<vell::ITextureManager>::Adopt(vell::CreateTextureManager(loader.Get(), nullptr));
        const std::string list = dir + "/list.xml";
        if (!manager->Load(std::u16string(list.begin(), list.end()).c_str())) std::abort();
    }
    ~List() { std::filesystem::remove_all(dir); }
    std::string dir;
    Ref<vell::ITextureLoader> loader;
    Ref<vell::ITextureManager> manager;
};

void BM_GetTextureHit(benchmark::State& state) {
    List list;
    // One untimed call loads id 1 before the loop; its result is adopted and released at once.
    Ref<vell::ITexture>::Adopt(list.manager->GetTexture(1));
    for (auto _ : state) list.manager->GetTexture(1)->Release();
}
BENCHMARK(BM_GetTextureHit);

// The cache holds one of the two, so each call reads, decodes and uploads.
void BM_GetTextureMiss(benchmark::State& state) {
    List list;
    int32_t id = 1;
    for (auto _ : state) {
        list.manager->GetTexture(id)->Release();
        // 3 - id alternates between 1 and 2.
        id = 3 - id;
    }
}
BENCHMARK(BM_GetTextureMiss)->Unit(benchmark::kMicrosecond);

void BM_GetTextureAbsentId(benchmark::State& state) {
    List list;
    for (auto _ : state) benchmark::DoNotOptimize(list.manager->GetTexture(99));
}
BENCHMARK(BM_GetTextureAbsentId);

// 1,000 registered resources of one kind through a lost and a reset pass:
// managed textures do nothing, render targets rebuild their GL textures.
template <bool renderTargets>
void BM_LostResetPass1000(benchmark::State& state) {
    vell::Renderer* renderer = GetGl().renderer.Get();
    std::vector<Ref<vell::ITexture>> resources;
    for (int i = 0; i < 1000; ++i) {
        // Both kinds are 16 x 16. Holding them in resources keeps all 1,000 alive throughout the
        // loop.
        vell::ITexture* r = renderTargets
                                ? static_cast<vell::ITexture*>(renderer->CreateRenderTarget(16u, 16u, vell::PIXELFORMAT_A8R8G8B8))
                                : renderer->CreateTexture(16u, 16u, vell::PIXELFORMAT_A8R8G8B8);
        resources.push_back(Ref<vell::ITexture>::Adopt(r));
    }
    for (auto _ : state) {
        // Each iteration is one full lost pass followed by one reset pass over every registered
        // resource.
        renderer->OnLostDevice();
        renderer->OnResetDevice();
    }
}
BENCHMARK(BM_LostResetPass1000<false>)->Name("BM_LostResetPass1000/textures")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LostResetPass1000<true>)->Name("BM_LostResetPass1000/render_targets")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
