#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vell/image.h"

// Tiny image files made on the spot for the loader tests.
namespace vell::fixtures {

using Bytes = std::vector<uint8_t>;

struct PngSpec {
    uint32_t width = 2;
    uint32_t height = 2;
    int colorType = 2;  // PNG_COLOR_TYPE_RGB
    int bitDepth = 8;
    bool interlaced = false;
    Bytes palette;       // RGB triples for palette images
    Bytes transparency;  // tRNS entries for palette images
    Bytes pixels;        // packed rows as the PNG holds them
};
Bytes EncodePng(const PngSpec& spec);

// An uncompressed TGA as the engine writes it; footer optional.
Bytes MakeTga(uint16_t width, uint16_t height, uint8_t depth, const Bytes& pixels,
              bool footer = true, uint8_t descriptor = 8);

// A bottom-up 24-bit BMP of the given rows (top row first, BGR triples).
Bytes MakeBmp24(int32_t width, int32_t height, const Bytes& topDownBgr);

// A baseline JPEG of one solid colour.
Bytes MakeJpeg(int width, int height, uint8_t red, uint8_t green, uint8_t blue);

// A 1x1 GIF whose first frame is red and whose second frame is black.
Bytes TwoFrameGif();

// The bytes of one pixel of an image.
Bytes PixelAt(IImageBuffer* image, int32_t x, int32_t y);

// Sets a PNG chunk's CRC after the test changed its contents.
void FixChunkCrc(Bytes& png, size_t chunkStart, uint32_t dataLength);

}  // namespace vell::fixtures
