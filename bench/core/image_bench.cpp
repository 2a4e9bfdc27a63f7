// Pixel copy and stretch throughput (against memcpy of the same bytes), PNG
// decoding and glyph generation, through VellCore's exported factories.
#include <benchmark/benchmark.h>
#include <png.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "vell/font.h"
#include "vell/image.h"
#include "vell/image_loader.h"
#include "vell/ref.h"

namespace {

using vell::Ref;

constexpr int32_t kSide = 1024;
// 1024 * 1024 = 1,048,576 pixels, computed in double so rate figures avoid integer division.
constexpr double kPixels = double(kSide) * kSide;

void ReportMegapixels(benchmark::State& state, double pixelsPerIteration) {
    // kIsRate divides the counter by the measured time. For example, 1,000 iterations of 1,048,576
    // pixels in one second report about 1048.6 MP/s.
    state.counters["MP/s"] = benchmark::Counter(
        double(state.iterations()) * pixelsPerIteration / 1e6, benchmark::Counter::kIsRate);
}

Ref<vell::IImageBuffer> Filled(int32_t side, vell::PixelFormat format) {
    auto image = Ref<vell::IImageBuffer>::Adopt(vell::CreateImageBuffer(side, side, format));
    vell::ImageLock* lock = image->Lock();
    auto* bytes = static_cast<uint8_t*>(lock->bits);
    // The fill covers pitch * side bytes, row padding included, with i * 7 truncated to a byte, so
    // neighbouring bytes differ.
    for (size_t i = 0; i < size_t(lock->pitch) * size_t(side); ++i) bytes[i] = uint8_t(i * 7);
    image->Unlock();
    return image;
}

void BM_Memcpy(benchmark::State& state) {
    // Four bytes per pixel of a 1024 x 1024 image: the same byte count a 32-bit copy moves, as a
    // baseline for the copy figures.
    std::vector<uint8_t> from(size_t(kPixels) * 4, 1), to(size_t(kPixels) * 4);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), to.size());
        // DoNotOptimize keeps the copy from being discarded as unused.
        benchmark::DoNotOptimize(to.data());
    }
    ReportMegapixels(state, kPixels);
}
BENCHMARK(BM_Memcpy);

void BM_Copy(benchmark::State& state) {
    // The two arguments are cast straight to PixelFormat; the registered pairs below time
    // same-format copies and several conversions between differing formats.
    const auto from = vell::PixelFormat(state.range(0));
    const auto to = vell::PixelFormat(state.range(1));
    auto source = Filled(kSide, from);
    auto target = Filled(kSide, to);
    // The target is locked once, outside the loop, and unlocked after it, so the loop times CopyTo
    // alone.
    vell::ImageLock* dst = target->Lock();
    for (auto _ : state) {
        source->CopyTo(dst);
        benchmark::DoNotOptimize(dst->bits);
    }
    target->Unlock();
    ReportMegapixels(state, kPixels);
}
BENCHMARK(BM_Copy)
    ->ArgNames({"from", "to"})
    ->Args({4, 4})
    ->Args({2, 2})
    ->Args({1, 1})
    ->Args({2, 4})
    ->Args({3, 4})
    ->Args({1, 4})
    ->Args({4, 1})
    ->Args({4, 3});

void BM_CopyUpsideDown(benchmark::State& state) {
    auto source = Filled(kSide, vell::PIXELFORMAT_A8R8G8B8);
    auto target = Filled(kSide, vell::PIXELFORMAT_A8R8G8B8);
    vell::ImageLock* dst = target->Lock();
    for (auto _ : state) {
        // Where the full rectangle used in BM_Stretch has 0 and kSide, this one has kSide and 0.
        source->CopyTo(dst, {0, kSide, kSide, 0});
        benchmark::DoNotOptimize(dst->bits);
    }
    target->Unlock();
    ReportMegapixels(state, kPixels);
}
BENCHMARK(BM_CopyUpsideDown);

// Destination megapixels per second, a 512x512 source doubled to 1024x1024.
void BM_Stretch(benchmark::State& state) {
    const auto from = vell::PixelFormat(state.range(0));
    auto source = Filled(kSide / 2, from);
    auto target = Filled(kSide, vell::PIXELFORMAT_A8R8G8B8);
    vell::ImageLock* dst = target->Lock();
    for (auto _ : state) {
        // The 512 x 512 source fills the full 1024 x 1024 destination. The rate therefore counts
        // 1,048,576 destination pixels per call.
        source->StretchTo(dst, {0, 0, kSide, kSide}, {0, 0, kSide / 2, kSide / 2});
        benchmark::DoNotOptimize(dst->bits);
    }
    target->Unlock();
    ReportMegapixels(state, kPixels);
}
BENCHMARK(BM_Stretch)->ArgName("from")->Arg(4)->Arg(2);

void AppendPng(png_structp png, png_bytep data, size_t length) {
    // The io pointer is the vector passed to png_set_write_fn, so every chunk libpng emits is
    // appended to it.
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// A 1024x1024 RGBA picture with gradients and some noise, so that the
// filters and inflate have real work.
std::vector<uint8_t> EncodeTestPng() {
    std::vector<uint8_t> pixels(size_t(kPixels) * 4);
    uint32_t noise = 12345;
    for (int32_t y = 0; y < kSide; ++y)
        for (int32_t x = 0; x < kSide; ++x) {
            // A linear congruential step on uint32_t wraps modulo 2^32. noise >> 29 keeps the top
            // three bits, 0 to 7, which are added to the third channel.
            noise = noise * 1103515245 + 12345;
            uint8_t* p = &pixels[(size_t(y) * kSide + x) * 4];
            // Across 1024 columns, x / 4 runs 0 to 255; the fourth channel, 255 - x / 8, falls
            // from 255 to 128.
            p[0] = uint8_t(x / 4);
            p[1] = uint8_t(y / 4);
            p[2] = uint8_t((x + y) / 8 + (noise >> 29));
            p[3] = uint8_t(255 - x / 8);
        }
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // With no flush function, libpng writes the whole encoded stream into out instead of a file.
    png_set_write_fn(png, &out, AppendPng, nullptr);
    png_set_IHDR(png, info, kSide, kSide, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int32_t y = 0; y < kSide; ++y) png_write_row(png, &pixels[size_t(y) * kSide * 4]);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

void BM_PngDecode(benchmark::State& state) {
    const std::vector<uint8_t> png = EncodeTestPng();
    auto loader = Ref<vell::IImageLoader>::Adopt(vell::CreateImageLoader());
    for (auto _ : state) {
        vell::IImageBuffer* image = loader->Load(png.data(), uint32_t(png.size()));
        // A failed decode marks the benchmark as errored. Otherwise the returned image is released
        // each iteration, so images do not pile up.
        if (!image) state.SkipWithError("decode failed");
        else image->Release();
    }
    // The encoded size is reported alongside the rate, for comparing runs.
    state.counters["file KiB"] = double(png.size()) / 1024;
    ReportMegapixels(state, kPixels);
}
BENCHMARK(BM_PngDecode)->Unit(benchmark::kMillisecond);

// One character per call at size 25, after the face is open.
void BM_GlyphGenerate(benchmark::State& state) {
    auto generator = Ref<vell::IFontGenerator>::Adopt(vell::CreateFontGenerator());
    vell::FontDesc font;
    font.face = int32_t(state.range(0));
    font.size = 25;
    const vell::Color colour{255, 255, 255, 255};
    const std::u16string text = u"AbcXyz0123あいうえお漢字永東京ゲーム";
    // One untimed Generate over the whole string comes first, so the timed calls do not include
    // opening the face; its result is released at once.
    if (auto* warm = generator->Generate(&font, &colour, text.c_str())) warm->Release();
    size_t i = 0;
    for (auto _ : state) {
        // Each call draws the next single char16_t of text, cycling by i modulo its length.
        vell::IImageBuffer* glyph = generator->Generate(&font, &colour, text[i++ % text.size()]);
        if (!glyph) state.SkipWithError("no glyph");
        else glyph->Release();
    }
    // SetItemsProcessed makes the report show glyphs per second.
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_GlyphGenerate)->ArgName("face")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A size no texture can hold is refused before anything is rasterised.
void BM_GlyphRefusedSize(benchmark::State& state) {
    auto generator = Ref<vell::IFontGenerator>::Adopt(vell::CreateFontGenerator());
    vell::FontDesc font;
    font.size = int32_t(state.range(0));
    const vell::Color colour{255, 255, 255, 255};
    for (auto _ : state) {
        // Any glyph returned for 20000 or -20000 marks the run as an error, so a clean run times
        // only the refusal.
        if (vell::IImageBuffer* glyph = generator->Generate(&font, &colour, u'H')) {
            glyph->Release();
            state.SkipWithError("a glyph was made");
        }
    }
}
BENCHMARK(BM_GlyphRefusedSize)->ArgName("size")->Arg(20000)->Arg(-20000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
