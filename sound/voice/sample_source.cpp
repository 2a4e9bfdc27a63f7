#include "sound/voice/sample_source.h"

#include <cstring>

namespace vell::voice {

std::unique_ptr<SampleSource> OpenSampleSource(const void* data, size_t size) {
    if (!data || size < 4) return nullptr;
    if (std::memcmp(data, "OggS", 4) == 0) return OpenVorbisSource(data, size);
    return OpenWavSource(data, size);
}

}  // namespace vell::voice
