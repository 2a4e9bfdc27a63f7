#pragma once

#include <cstddef>
#include <memory>

namespace vell::voice {

// Decoded audio as interleaved 32-bit float frames of one or two channels.
class SampleSource {
public:
    virtual ~SampleSource() = default;
    virtual int Channels() const = 0;
    virtual int Rate() const = 0;
    // Fills up to `frames` frames; fewer only at the end of the sound.
    virtual size_t Read(float* out, size_t frames) = 0;
    // Back to the first frame.
    virtual bool Rewind() = 0;
};

// Each returns null when the bytes are not a sound of its format. The bytes
// must outlive the source.
std::unique_ptr<SampleSource> OpenWavSource(const void* data, size_t size);
std::unique_ptr<SampleSource> OpenVorbisSource(const void* data, size_t size);

// Picks the decoder by the data's signature.
std::unique_ptr<SampleSource> OpenSampleSource(const void* data, size_t size);

}  // namespace vell::voice
