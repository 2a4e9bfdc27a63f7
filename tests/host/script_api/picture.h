/*
 * Test helpers that write small pictures into a game folder and read screenshots back as plain
 * colour values. WriteImage fills a 32-bit buffer from a PixelAt callback and saves it as TGA.
 * Picture loads a file, converts it to A8R8G8B8, and keeps only the colour bits of each pixel, so
 * tests can compare with 0xRRGGBB values and count pixels that differ from a background.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tests/host/game_dir.h"
#include "vell/image.h"
#include "vell/image_loader.h"
#include "vell/ref.h"

namespace brelt::test {

// Pixels as 0xAARRGGBB.
using PixelAt = std::function<uint32_t(int32_t x, int32_t y)>;

// Writes a small 32-bit TGA picture into the game's folder.
inline void WriteImage(const GameDir& game, const std::string& name, int32_t width, int32_t height,
                       const PixelAt& pixel) {
    // Rows are written `pitch` bytes apart, not `width` * 4, and `pixel` is called once for each
    // point, row by row.
    auto image = vell::Ref<vell::IImageBuffer>::Adopt(vell::CreateImageBuffer(width, height, vell::PIXELFORMAT_A8R8G8B8));
    vell::ImageLock* lock = image->Lock();
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(lock->bits) + y * lock->pitch)[x] = pixel(x, y);
    image->Unlock();
    auto saver = vell::Ref<vell::IImageSaver>::Adopt(vell::CreateTargaImageSaver());
    saver->Save(image.Get(), game.Path16(name).c_str());
}

// A screenshot read back from its PNG file; empty when unreadable.
class Picture {
public:
    explicit Picture(const std::string& path) {
        auto loader = vell::Ref<vell::IImageLoader>::Adopt(vell::CreateImageLoader());
        auto loaded = vell::Ref<vell::IImageBuffer>::Adopt(loader->Load(vell::test::TempDir::Widen(path).c_str()));
        if (!loaded) return;
        size_ = loaded->GetSize();
        // Copying into a buffer of a known format makes the 32-bit reads below valid whatever
        // format the file loaded as.
        auto image = vell::Ref<vell::IImageBuffer>::Adopt(vell::CreateImageBuffer(size_, vell::PIXELFORMAT_A8R8G8B8));
        vell::ImageLock* lock = image->Lock();
        loaded->CopyTo(lock);
        for (int32_t y = 0; y < size_.height; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(lock->bits) + y * lock->pitch);
            // Masking drops alpha, so a stored value never has its top byte set.
            for (int32_t x = 0; x < size_.width; ++x) pixels_.push_back(row[x] & 0xFFFFFFu);
        }
        image->Unlock();
    }

    bool IsEmpty() const { return pixels_.empty(); }
    // 0xRRGGBB; 0xFF000000 (never a colour) outside the picture.
    uint32_t Rgb(int32_t x, int32_t y) const {
        // Because stored values never have the top byte set, 0xFF000000 cannot equal any pixel or
        // background colour.
        if (x < 0 || y < 0 || x >= size_.width || y >= size_.height) return 0xFF000000u;
        return pixels_[static_cast<size_t>(y) * size_.width + x];
    }
    // How many pixels of the rectangle differ from `background`.
    int32_t CountOtherThan(uint32_t background, const vell::Rect2D<int32_t>& area) const {
        int32_t count = 0;
        // Right and bottom are exclusive. Points outside the picture count as different, so an
        // area of 0,0 to 4,4 on a 2x2 picture counts at least its 12 outside points.
        for (int32_t y = area.top; y < area.bottom; ++y)
            for (int32_t x = area.left; x < area.right; ++x) count += Rgb(x, y) != background;
        return count;
    }

private:
    vell::Size2D<int32_t> size_;
    std::vector<uint32_t> pixels_;
};

}  // namespace brelt::test
