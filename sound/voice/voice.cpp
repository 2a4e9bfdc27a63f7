#include "sound/voice/voice.h"

#include <algorithm>
#include <cmath>

#include "sound/voice/mixer.h"

namespace vell::voice {
namespace {

constexpr size_t kChunkFrames = 1024;
constexpr float kQuarterTurn = 1.57079632679489662f;
constexpr float kSqrt2 = 1.41421356237309505f;

}  // namespace

Voice::Voice(Mixer& mixer, std::unique_ptr<SampleSource> source, std::vector<unsigned char> ownedData)
    : AyameVoice{&VoiceTable()},
      mixer_(mixer),
      ownedData_(std::move(ownedData)),
      source_(std::move(source)),
      chunk_(kChunkFrames * source_->Channels()) {
    UpdateGains();
}

bool Voice::IsPlaying() const {
    std::lock_guard lock(mixer_.Lock());
    return state_ == State::Playing;
}

bool Voice::Play(int32_t repeats) {
    std::lock_guard lock(mixer_.Lock());
    repeats_ = repeats;
    state_ = State::Playing;
    return true;
}

bool Voice::Stop() {
    std::lock_guard lock(mixer_.Lock());
    state_ = State::Stopped;
    Rewind();
    return true;
}

bool Voice::Pause() {
    std::lock_guard lock(mixer_.Lock());
    if (state_ == State::Stopped) return false;
    state_ = State::Paused;
    return true;
}

bool Voice::SetVolume(float volume) {
    if (std::isnan(volume)) return false;
    std::lock_guard lock(mixer_.Lock());
    volume_ = std::clamp(volume, 0.0f, 100.0f);
    UpdateGains();
    return true;
}

bool Voice::SetPan(float pan) {
    if (std::isnan(pan)) return false;
    std::lock_guard lock(mixer_.Lock());
    pan_ = std::clamp(pan, -100.0f, 100.0f);
    UpdateGains();
    return true;
}

// Equal-power pan: the angle runs a quarter turn from left to right, so
// left^2 + right^2 stays constant for a mono sound. A stereo sound is
// balanced instead: the centre keeps both channels whole.
void Voice::UpdateGains() {
    const float angle = (pan_ + 100.0f) / 200.0f * kQuarterTurn;
    float left = std::cos(angle);
    float right = std::sin(angle);
    if (source_->Channels() == 2) {
        left = std::min(1.0f, left * kSqrt2);
        right = std::min(1.0f, right * kSqrt2);
    }
    gainLeft_ = left * volume_ / 100.0f;
    gainRight_ = right * volume_ / 100.0f;
}

void Voice::Rewind() {
    source_->Rewind();
    chunkFrames_ = 0;
    chunkPosition_ = 0;
    fraction_ = 0.0;
    primed_ = false;
    ending_ = false;
}

// Takes the next source frame, starting over at the end while repeats remain,
// so a loop's last frame is followed directly by its first.
bool Voice::Refill() {
    chunkPosition_ = 0;
    chunkFrames_ = source_->Read(chunk_.data(), kChunkFrames);
    if (chunkFrames_ > 0) return true;
    if (repeats_ == 0 || !source_->Rewind()) return false;
    if (repeats_ > 0) --repeats_;
    chunkFrames_ = source_->Read(chunk_.data(), kChunkFrames);
    return chunkFrames_ > 0;
}

bool Voice::NextFrame(float* frame) {
    if (chunkPosition_ == chunkFrames_ && !Refill()) return false;
    const int channels = source_->Channels();
    std::copy_n(chunk_.data() + chunkPosition_ * channels, channels, frame);
    ++chunkPosition_;
    return true;
}

void Voice::MixInto(float* out, size_t frames, int outputRate) {
    if (state_ != State::Playing || outputRate <= 0) return;
    const double step = static_cast<double>(source_->Rate()) / outputRate;
    if (source_->Channels() == 1)
        Resample<1>(out, frames, step);
    else
        Resample<2>(out, frames, step);
}

// Linear interpolation between the two source frames around each output
// frame; at equal rates it passes the source through unchanged.
template <int Channels>
void Voice::Resample(float* out, size_t frames, double step) {
    for (size_t i = 0; i < frames; ++i) {
        if (!primed_) {
            if (!NextFrame(previous_)) return Finish();
            primed_ = true;
            HoldIfLast();
        }
        const float t = static_cast<float>(fraction_);
        const float left = previous_[0] + (next_[0] - previous_[0]) * t;
        const float right = Channels == 1 ? left : previous_[1] + (next_[1] - previous_[1]) * t;
        out[2 * i] += left * gainLeft_;
        out[2 * i + 1] += right * gainRight_;
        fraction_ += step;
        while (fraction_ >= 1.0) {
            if (ending_) return Finish();
            fraction_ -= 1.0;
            std::copy_n(next_, Channels, previous_);
            HoldIfLast();
        }
    }
}

// After the last frame there is nothing to interpolate towards: hold it for
// its own duration, then end.
void Voice::HoldIfLast() {
    if (NextFrame(next_)) return;
    std::copy_n(previous_, 2, next_);
    ending_ = true;
}

void Voice::Finish() {
    state_ = State::Stopped;
    Rewind();
}

namespace {

Voice* Self(AyameVoice* voice) { return static_cast<Voice*>(voice); }

constexpr AyameVoiceTable kTable{
    [](AyameVoice* v) { return Self(v)->IsPlaying(); },
    [](AyameVoice* v, int32_t repeats) { return Self(v)->Play(repeats); },
    [](AyameVoice* v, int32_t repeats) { return Self(v)->Play(repeats); },
    [](AyameVoice* v) { return Self(v)->Stop(); },
    [](AyameVoice* v) { return Self(v)->Pause(); },
    [](AyameVoice* v, float volume) { return Self(v)->SetVolume(volume); },
    [](AyameVoice* v, float pan) { return Self(v)->SetPan(pan); },
    [](AyameVoice* v) {
        Voice* self = Self(v);
        self->Owner().DestroyVoice(self);
    },
};

}  // namespace

const AyameVoiceTable& VoiceTable() { return kTable; }

}  // namespace vell::voice
