/*
 * Decodes a WAV image held in memory into interleaved float samples with SDL and serves them
 * through the SampleSource interface. OpenWavSource opens an SDL read stream over the bytes and
 * loads the WAV. ConvertToFloat turns the PCM into 32-bit float at the original rate, keeping one
 * channel or folding to two. WavSource then owns the resulting vector and hands out frames from a
 * cursor that Rewind sets back to the start.
 */
#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "sound/voice/sample_source.h"

namespace vell::voice {
namespace {

// WAV data is decoded once, at creation: effects are short, and SDL's reader
// handles every PCM width, float and the ADPCM variants.
class WavSource : public SampleSource {
public:
    WavSource(std::vector<float> samples, int channels, int rate)
        : samples_(std::move(samples)), channels_(channels), rate_(rate) {}

    int Channels() const override { return channels_; }
    int Rate() const override { return rate_; }

    // Copies up to `frames` whole frames from the cursor and advances it; near the end it returns
    // fewer, then 0. For example, 1000 stereo frames with the cursor at 900 and a request of 256
    // copy 100 frames (200 floats) and return 100. `out` must hold frames * channels floats.
    size_t Read(float* out, size_t frames) override {
        const size_t total = samples_.size() / channels_;
        const size_t count = std::min(frames, total - position_);
        std::copy_n(samples_.data() + position_ * channels_, count * channels_, out);
        position_ += count;
        return count;
    }

    bool Rewind() override {
        position_ = 0;
        return true;
    }

private:
    std::vector<float> samples_;
    int channels_;
    int rate_;
    size_t position_ = 0;
};

// Converts SDL's decoded PCM to float at the same rate, keeping mono as mono
// and folding anything wider down to stereo.
bool ConvertToFloat(const SDL_AudioSpec& spec, const Uint8* pcm, Uint32 length, int channels,
                    std::vector<float>& samples) {
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_F32SYS, channels, spec.freq) < 0)
        return false;
    // SDL converts in place, so the buffer must hold the larger of input and output. For example,
    // 16-bit mono to float stereo needs four times the input bytes, which is what len_mult gives.
    std::vector<Uint8> work(static_cast<size_t>(length) * std::max(cvt.len_mult, 1));
    std::copy_n(pcm, length, work.data());
    cvt.buf = work.data();
    cvt.len = static_cast<int>(length);
    if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) return false;
    // With no conversion needed the data already has the target format, so its byte count is the
    // original length.
    const size_t bytes = cvt.needed ? static_cast<size_t>(cvt.len_cvt) : length;
    // Integer division drops any trailing partial frame.
    const size_t frames = bytes / (sizeof(float) * channels);
    samples.resize(frames * channels);
    std::memcpy(samples.data(), work.data(), samples.size() * sizeof(float));
    return true;
}

}  // namespace

std::unique_ptr<SampleSource> OpenWavSource(const void* data, size_t size) {
    // SDL_RWFromConstMem takes an int size, so larger images are refused rather than truncated.
    if (size > static_cast<size_t>(INT32_MAX)) return nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    if (!rw) return nullptr;
    SDL_AudioSpec spec;
    Uint8* pcm = nullptr;
    Uint32 length = 0;
    // The 1 makes SDL close the stream itself, whether loading succeeds or fails.
    if (!SDL_LoadWAV_RW(rw, 1, &spec, &pcm, &length)) return nullptr;
    const int channels = spec.channels == 1 ? 1 : 2;
    std::vector<float> samples;
    // A zero or negative rate skips conversion; the PCM is freed on both paths before the result
    // is checked.
    const bool converted = spec.freq > 0 && ConvertToFloat(spec, pcm, length, channels, samples);
    SDL_FreeWAV(pcm);
    if (!converted) return nullptr;
    return std::make_unique<WavSource>(std::move(samples), channels, spec.freq);
}

}  // namespace vell::voice
