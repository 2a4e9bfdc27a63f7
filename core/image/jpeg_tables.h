#pragma once

#include <cstddef>
#include <cstdint>

namespace vell {

// False when a Huffman table of the JPEG data declares more than 256 codes,
// or a scan decodes with a table no earlier segment defined. The stb_image
// build Debian ships fills its fixed-size tables without the first check and
// decodes with whatever memory an undefined table holds, so such data must
// never reach it.
bool JpegHuffmanTablesFit(const uint8_t* data, size_t size);

}  // namespace vell
