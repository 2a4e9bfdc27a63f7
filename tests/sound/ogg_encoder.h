#pragma once

#include <cstdint>
#include <vector>

namespace vell::test {

// Encodes interleaved float samples as Ogg Vorbis at the given quality (-0.1..1).
std::vector<uint8_t> EncodeOggVorbis(const std::vector<float>& samples, int channels, int rate,
                                     float quality = 0.4f);

}  // namespace vell::test
