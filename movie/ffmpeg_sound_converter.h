#pragma once

#include <cstdint>
#include <vector>

extern "C" {
#include <libavutil/channel_layout.h>
}

struct AVFrame;
struct SwrContext;

namespace vell::movie {

// Turns decoded sound of any layout, sample format and rate into interleaved
// stereo float frames at the device's rate.
class FfmpegSoundConverter {
public:
    explicit FfmpegSoundConverter(int32_t outputRate) : outputRate_(outputRate) {}
    ~FfmpegSoundConverter();
    FfmpegSoundConverter(const FfmpegSoundConverter&) = delete;
    FfmpegSoundConverter& operator=(const FfmpegSoundConverter&) = delete;

    // Returns how many stereo frames Data() now holds; 0 on failure.
    int32_t Convert(const AVFrame& frame);
    const float* Data() const { return converted_.data(); }
    // Forgets the sound held back for filtering (after a seek).
    void Reset();

private:
    bool Prepare(const AVFrame& frame);

    const int32_t outputRate_;
    SwrContext* resampler_ = nullptr;
    AVChannelLayout layout_{};  // what the frames the resampler was made for said
    int format_ = -1;
    int rate_ = 0;
    std::vector<float> converted_;  // grows to the largest frame, then stays
};

}  // namespace vell::movie
