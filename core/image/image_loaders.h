#pragma once

#include "vell/image_loader.h"

// The single-format loaders behind the preset loader.
namespace vell {

// BMP, JPEG and GIF (first frame) into PIXELFORMAT_R8G8B8; nothing else.
IImageLoader* CreatePictureImageLoader();
// 8-bit RGB and RGBA after palette expansion; gray and 16-bit channels refused.
IImageLoader* CreatePngImageLoader();
// Uncompressed TGA with the version-2 footer, into PIXELFORMAT_A8R8G8B8.
IImageLoader* CreateTargaImageLoader();

}  // namespace vell
