#pragma once

#include <cstddef>
#include <cstdint>

namespace vell {

// False when a Huffman table of the JPEG data declares more than 256 codes.
// The stb_image build Debian ships fills its fixed-size tables without that
// check, so such data must never reach it.
bool JpegHuffmanTablesFit(const uint8_t* data, size_t size);

}  // namespace vell
