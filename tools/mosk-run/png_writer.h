#pragma once

#include <string>

#include "vell/image.h"

// Writes an A8R8G8B8 image as an opaque 8-bit RGB PNG; false on failure.
bool WritePng(const std::string& path, vell::IImageBuffer* image);
