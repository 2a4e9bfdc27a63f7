/*
 * Keeps the list of live voices under one mutex and sums them into the output buffer. CreateVoice
 * decodes outside the lock and locks only to change the list. Mix zeroes the buffer, lets each
 * voice add its frames under the lock, then clamps every sample to the range -1 to 1.
 */
#include "sound/voice/mixer.h"

#include <algorithm>

#include "sound/voice/voice.h"

namespace vell::voice {

Mixer::Mixer(int outputRate) : outputRate_(outputRate) {}

Mixer::~Mixer() {
    for (Voice* voice : voices_) delete voice;
}

void Mixer::SetOutputRate(int rate) {
    std::lock_guard lock(lock_);
    outputRate_ = rate;
}

int Mixer::OutputRate() const {
    std::lock_guard lock(lock_);
    return outputRate_;
}

Voice* Mixer::CreateVoice(const void* data, size_t size, bool keepsData) {
    // Without keepsData the bytes are copied here. The copy then moves into the voice, so the
    // decoder reads memory the voice owns.
    std::vector<unsigned char> copy;
    if (!keepsData && data) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        copy.assign(bytes, bytes + size);
        data = copy.data();
    }
    // Decoding starts outside the lock so the audio thread is not held up.
    std::unique_ptr<SampleSource> source = OpenSampleSource(data, size);
    if (!source) return nullptr;
    auto* voice = new Voice(*this, std::move(source), std::move(copy));
    std::lock_guard lock(lock_);
    voices_.push_back(voice);
    return voice;
}

void Mixer::DestroyVoice(Voice* voice) {
    {
        std::lock_guard lock(lock_);
        // The voice leaves the list under the lock before it is deleted, so Mix cannot reach it
        // once the lock is released.
        voices_.erase(std::remove(voices_.begin(), voices_.end(), voice), voices_.end());
    }
    delete voice;
}

size_t Mixer::VoiceCount() const {
    std::lock_guard lock(lock_);
    return voices_.size();
}

void Mixer::Mix(float* out, size_t frames) {
    std::fill_n(out, frames * 2, 0.0f);
    {
        std::lock_guard lock(lock_);
        for (Voice* voice : voices_) voice->MixInto(out, frames, outputRate_);
    }
    for (size_t i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace vell::voice
