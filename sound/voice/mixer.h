#pragma once

#include <cstddef>
#include <mutex>
#include <vector>

namespace vell::voice {

class Voice;

// Owns the voices and mixes every playing one into interleaved stereo float
// frames at the output rate. Mix runs on the audio thread (or directly, in
// tests); voice operations take the same lock.
class Mixer {
public:
    explicit Mixer(int outputRate = 48000);
    ~Mixer();

    void SetOutputRate(int rate);
    int OutputRate() const;

    // Null when the data are no sound we can decode. With `keepsData` the
    // caller promises the bytes outlive the voice; otherwise it copies them.
    Voice* CreateVoice(const void* data, size_t size, bool keepsData);
    void DestroyVoice(Voice* voice);
    size_t VoiceCount() const;

    void Mix(float* out, size_t frames);

    std::mutex& Lock() const { return lock_; }

private:
    mutable std::mutex lock_;
    std::vector<Voice*> voices_;
    int outputRate_;
};

}  // namespace vell::voice
