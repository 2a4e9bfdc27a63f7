/*
 * Tests the mixed loader and the preset loader. The mixed loader tries its slots by index and
 * returns the first image a loader gives; it keeps one reference per filled slot and rejects index
 * 32. ProbeLoader answers only memory loads and counts them, and the width of the image it returns
 * names the loader that answered. The preset test feeds it a BMP, an RGBA PNG and a 24-bit TGA and
 * checks the pixel format of each.
 */
#include <gtest/gtest.h>

#include <utility>

#include "core/object/ref_counted.h"
#include "image_fixtures.h"
#include "vell/image_loader.h"
#include "vell/ref.h"

namespace vell {
namespace {

using fixtures::Bytes;

// Answers memory loads with an image as wide as its id, or null when it
// refuses; counts its calls.
class ProbeLoader : public RefCounted<IImageLoader> {
public:
    ProbeLoader(int32_t id, bool accepts) : id_(id), accepts_(accepts) {}
    // The other forms return null, so only the memory path is used.
    IImageBuffer* Load(IFile*) override { return nullptr; }
    IImageBuffer* Load(const char16_t*) override { return nullptr; }
    IImageBuffer* Load(IInputStream*) override { return nullptr; }
    IImageBuffer* Load(const void*, uint32_t) override {
        ++calls;
        // Using id_ as the width lets a test tell which slot answered.
        return accepts_ ? CreateImageBuffer(id_, 1, PIXELFORMAT_R8G8B8) : nullptr;
    }
    int calls = 0;

private:
    int32_t id_;
    bool accepts_;
};

Ref<IMixedImageLoader> Mixed() { return Ref<IMixedImageLoader>::Adopt(CreateMixedImageLoader()); }

// Takes ownership of the returned image and releases it, turning null into width 0.
int32_t WidthOf(IImageBuffer* image) {
    const int32_t width = image ? image->GetSize().width : 0;
    if (image) image->Release();
    return width;
}

TEST(MixedImageLoader, FirstAcceptingLoaderByIndexWins) {
    auto mixed = Mixed();
    auto* refuses = new ProbeLoader(1, false);
    auto* first = new ProbeLoader(7, true);
    auto* later = new ProbeLoader(31, true);
    // The slots are filled with gaps, and 31 checks the highest index that is accepted.
    for (auto [index, loader] : {std::pair{2u, refuses}, {5u, first}, {31u, later}}) {
        ASSERT_TRUE(mixed->SetLoader(index, loader));
        loader->Release();  // the slot holds the only reference now
    }
    const uint8_t byte = 0;
    // Slot 2 refuses, slot 5 answers with width 7, and slot 31 is never asked.
    EXPECT_EQ(WidthOf(mixed->Load(&byte, 1)), 7);
    EXPECT_EQ(refuses->calls, 1);
    EXPECT_EQ(later->calls, 0);
    mixed->SetLoader(5, nullptr);
    EXPECT_EQ(WidthOf(mixed->Load(&byte, 1)), 31);
    mixed->SetLoader(31, nullptr);
    EXPECT_EQ(mixed->Load(&byte, 1), nullptr);
    // The refusing loader is asked once on each of the three loads.
    EXPECT_EQ(refuses->calls, 3);
}

TEST(MixedImageLoader, SlotsHoldOneReferenceEach) {
    auto mixed = Mixed();
    auto a = Ref<IImageLoader>::Adopt(new ProbeLoader(1, true));
    auto b = Ref<IImageLoader>::Adopt(new ProbeLoader(2, true));
    EXPECT_FALSE(mixed->SetLoader(32, a.Get()));
    EXPECT_EQ(mixed->GetLoader(32), nullptr);
    ASSERT_TRUE(mixed->SetLoader(0, a.Get()));
    EXPECT_EQ(mixed->GetLoader(0), a.Get());
    // AddRef returns the new count: one from Ref a, one from slot 0, and one from this call.
    EXPECT_EQ(a->AddRef(), 3);
    a->Release();
    ASSERT_TRUE(mixed->SetLoader(0, b.Get()));  // releases a
    // Replacing the slot dropped its reference, leaving Ref a plus this call.
    EXPECT_EQ(a->AddRef(), 2);
    a->Release();
    mixed->ClearLoaders();
    EXPECT_EQ(mixed->GetLoader(0), nullptr);
    EXPECT_EQ(b->AddRef(), 2);
    b->Release();
}

TEST(PresetImageLoader, PicturesThenPngThenTga) {
    auto preset = Ref<IImageLoader>::Adopt(CreateImageLoader());
    auto load = [&](const Bytes& data) {
        return Ref<IImageBuffer>::Adopt(preset->Load(data.data(), uint32_t(data.size())));
    };
    auto bmp = load(fixtures::MakeBmp24(1, 1, {1, 2, 3}));
    ASSERT_TRUE(bmp);
    EXPECT_EQ(bmp->GetPixelFormat(), PIXELFORMAT_R8G8B8);

    fixtures::PngSpec rgba;
    rgba.colorType = 6;  // RGB with alpha
    rgba.height = 1;
    // 8 bytes are one row of two 4-byte RGBA pixels.
    rgba.pixels = Bytes(8, 0x40);
    auto png = load(fixtures::EncodePng(rgba));
    ASSERT_TRUE(png);
    EXPECT_EQ(png->GetPixelFormat(), PIXELFORMAT_A8R8G8B8);

    auto tga = load(fixtures::MakeTga(1, 1, 24, {1, 2, 3}));
    ASSERT_TRUE(tga);
    // The 24-bit TGA is widened to 32 bits on load, as in the saver round trip.
    EXPECT_EQ(tga->GetPixelFormat(), PIXELFORMAT_A8R8G8B8);

    // 64 identical bytes match no format, so every loader refuses and the result is null.
    EXPECT_FALSE(load(Bytes(64, 0x5A)));
}

}  // namespace
}  // namespace vell
