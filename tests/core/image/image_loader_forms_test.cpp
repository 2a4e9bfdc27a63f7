/*
 * Writes one 2x2 PNG into a temporary directory, then has the PNG loader and the preset loader
 * read it by path, by IFile and by memory stream. Each loader must also return null for a missing
 * path and for every form called with null.
 */
#include <gtest/gtest.h>

#include <string>

#include "../temp_dir.h"
#include "core/image/image_loaders.h"
#include "image_fixtures.h"
#include "vell/file.h"
#include "vell/image_loader.h"
#include "vell/ref.h"
#include "vell/stream.h"

namespace vell {
namespace {

using fixtures::Bytes;

// Every loader, alone or mixed, reads the same picture by file, path and stream.
TEST(ImageLoaderForms, FilePathAndStreamReduceToMemory) {
    test::TempDir dir;
    fixtures::PngSpec spec;
    // 12 bytes are the default spec's two rows of two 8-bit RGB pixels.
    spec.pixels = Bytes(12, 0x21);
    const Bytes png = fixtures::EncodePng(spec);
    dir.Write("p.png", std::string(png.begin(), png.end()));
    const std::u16string path = dir.Path16("p.png");
    const std::u16string missing = dir.Path16("none.png");

    // Both factories share one signature, so one loop runs every check against each.
    for (auto* make : {CreatePngImageLoader, CreateImageLoader}) {
        auto loader = Ref<IImageLoader>::Adopt(make());
        auto byPath = Ref<IImageBuffer>::Adopt(loader->Load(path.c_str()));
        ASSERT_TRUE(byPath);
        EXPECT_EQ(byPath->GetSize().width, 2);

        auto file = Ref<IFile>::Adopt(CreateFileFromPath(path.c_str()));
        EXPECT_TRUE(Ref<IImageBuffer>::Adopt(loader->Load(file.Get())));

        auto stream = Ref<IRandomAccessInputStream>::Adopt(
            CreateMemoryInputStream(png.data(), uint32_t(png.size())));
        // The cast picks the IInputStream overload rather than another Load form.
        EXPECT_TRUE(Ref<IImageBuffer>::Adopt(loader->Load(static_cast<IInputStream*>(stream.Get()))));

        // A missing file gives null rather than an error or a crash.
        EXPECT_EQ(loader->Load(missing.c_str()), nullptr);
        EXPECT_EQ(loader->Load(static_cast<IFile*>(nullptr)), nullptr);
        EXPECT_EQ(loader->Load(static_cast<IInputStream*>(nullptr)), nullptr);
        EXPECT_EQ(loader->Load(static_cast<const char16_t*>(nullptr)), nullptr);
    }
}

}  // namespace
}  // namespace vell
