#include "sound/voice/sample_source.h"

#include <cstring>

namespace vell::voice {

namespace {

// Beyond this the resampler would read tens of source frames per output
// frame, a load no real sound asks for.
constexpr int kMaxRate = 384000;

}  // namespace

std::unique_ptr<SampleSource> OpenSampleSource(const void* data, size_t size) {
    if (!data || size < 4) return nullptr;
    std::unique_ptr<SampleSource> source =
        std::memcmp(data, "OggS", 4) == 0 ? OpenVorbisSource(data, size) : OpenWavSource(data, size);
    if (source && (source->Rate() < 1 || source->Rate() > kMaxRate)) return nullptr;
    return source;
}

}  // namespace vell::voice
