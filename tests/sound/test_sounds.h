/*
 * Builds small sound data in memory for the sound tests. Sine produces interleaved float samples.
 * MakeWav wraps samples in a 44-byte RIFF WAVE header, followed by the data in one of five
 * encodings. Everything is inline and header-only, so no separate object file is needed.
 */
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

// Small sound files made on the spot for the sound tests.
namespace vell::test {

// The order of these values is used as the index into kBits in MakeWav.
enum class WavEncoding { Pcm8, Pcm16, Pcm24, Pcm32, Float32 };

inline void PutTag(std::vector<uint8_t>& out, const char* tag) {
    // Exactly four bytes are written, with no terminator.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}

inline void PutLE(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    // The value is written little-endian: 0x1234 written with 2 bytes gives 0x34, then 0x12.
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// A RIFF WAVE file holding `samples` (interleaved, -1..1) in the encoding.
inline std::vector<uint8_t> MakeWav(const std::vector<float>& samples, int channels, int rate,
                                    WavEncoding encoding = WavEncoding::Pcm16) {
    static constexpr int kBits[] = {8, 16, 24, 32, 32};
    const int bits = kBits[static_cast<int>(encoding)];
    const int bytesPerSample = bits / 8;
    // For example, 2205 mono samples in Pcm16 give 4410 data bytes.
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * bytesPerSample);
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // The RIFF size counts everything after this field: 4 bytes for WAVE, 24 for the fmt chunk and
    // 8 for the data chunk header, so 36 plus the data.
    PutLE(out, 36 + dataBytes, 4);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutLE(out, 16, 4);
    // The format tag is 3 for IEEE float and 1 for integer PCM.
    PutLE(out, encoding == WavEncoding::Float32 ? 3 : 1, 2);
    PutLE(out, channels, 2);
    PutLE(out, rate, 4);
    // These are the byte rate and then the block align. For 22050 Hz mono 16-bit they come to
    // 44100 and 2.
    PutLE(out, rate * channels * bytesPerSample, 4);
    PutLE(out, channels * bytesPerSample, 2);
    PutLE(out, bits, 2);
    PutTag(out, "data");
    PutLE(out, dataBytes, 4);
    for (float s : samples) {
        if (encoding == WavEncoding::Float32) {
            uint32_t bitsOfFloat;
            std::memcpy(&bitsOfFloat, &s, 4);
            PutLE(out, bitsOfFloat, 4);
        } else if (encoding == WavEncoding::Pcm8) {
            // 8-bit PCM is unsigned and centred on 128. For example, 0.5 rounds to 64 and is
            // stored as 192.
            out.push_back(static_cast<uint8_t>(std::lround(s * 127.0f) + 128));
        } else {
            // The scale is 2^(bits-1)-1, which is 32767 for 16-bit and 8388607 for 24-bit.
            // Negative values keep their two's-complement low bytes.
            const double scale = std::ldexp(1.0, bits - 1) - 1.0;
            PutLE(out, static_cast<uint32_t>(static_cast<int32_t>(std::lround(s * scale))), bytesPerSample);
        }
    }
    return out;
}

// `frames` frames of a sine wave, the same on every channel.
inline std::vector<float> Sine(double frequency, double amplitude, int rate, size_t frames, int channels = 1) {
    std::vector<float> samples;
    samples.reserve(frames * channels);
    // Sample i is amplitude·sin(2π·frequency·i/rate). At 1000 Hz and 48000 Hz one period is 48
    // frames.
    for (size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            samples.push_back(static_cast<float>(amplitude * std::sin(2.0 * M_PI * frequency * i / rate)));
    return samples;
}

}  // namespace vell::test
