#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "sound/voice/sample_source.h"
#include "sound/voice/voice_abi.h"

namespace vell::voice {

class Mixer;

// One playable sound: its decoder, play state, gains and resampler position.
// Operations lock the mixer, since the audio thread mixes the voice meanwhile.
class Voice : public AyameVoice {
public:
    enum class State { Stopped, Playing, Paused };

    Voice(Mixer& mixer, std::unique_ptr<SampleSource> source, std::vector<unsigned char> ownedData);

    bool IsPlaying() const;
    bool Play(int32_t repeats);
    bool Stop();
    bool Pause();
    bool SetVolume(float volume);
    bool SetPan(float pan);

    // Adds this voice's next `frames` stereo frames at the output rate to
    // `out`. The mixer calls it with its lock held.
    void MixInto(float* out, size_t frames, int outputRate);
    Mixer& Owner() const { return mixer_; }

private:
    template <int Channels>
    void Resample(float* out, size_t frames, double step);
    bool NextFrame(float* frame);
    bool Refill();
    void Rewind();
    // The end of the last pass: stopped, back at the start.
    void Finish();
    void HoldIfLast();
    void UpdateGains();

    Mixer& mixer_;
    std::vector<unsigned char> ownedData_;
    std::unique_ptr<SampleSource> source_;
    State state_ = State::Stopped;
    int32_t repeats_ = 0;
    float volume_ = 100.0f;
    float pan_ = 0.0f;
    float gainLeft_ = 0.0f;
    float gainRight_ = 0.0f;

    std::vector<float> chunk_;
    size_t chunkFrames_ = 0;
    size_t chunkPosition_ = 0;
    // The two source frames the output position lies between.
    float previous_[2] = {};
    float next_[2] = {};
    double fraction_ = 0.0;
    bool primed_ = false;
    bool ending_ = false;
};

// The voice operations table the module hands out with every voice.
const AyameVoiceTable& VoiceTable();

}  // namespace vell::voice
