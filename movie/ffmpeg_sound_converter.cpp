/*
 * Converts decoded FFmpeg audio frames into interleaved stereo float at the output rate through
 * one libswresample context. The context is rebuilt only when a frame's sample format, rate or
 * channel layout differs from the frame it was made for. Convert calls Prepare first, then writes
 * into a buffer sized from swr_get_out_samples, so Data() points at the newest conversion until
 * the next call. Reset re-initialises the context so that samples held back between calls are
 * discarded.
 */
#include "movie/ffmpeg_sound_converter.h"

extern "C" {
#include <libavutil/frame.h>
#include <libswresample/swresample.h>
}

namespace vell::movie {

FfmpegSoundConverter::~FfmpegSoundConverter() {
    swr_free(&resampler_);
    av_channel_layout_uninit(&layout_);
}

void FfmpegSoundConverter::Reset() {
    if (resampler_) swr_init(resampler_);
}

bool FfmpegSoundConverter::Prepare(const AVFrame& frame) {
    // The context is reused while the frame matches format_, rate_ and layout_. Any mismatch, or
    // having no context yet, rebuilds it.
    if (resampler_ && frame.format == format_ && frame.sample_rate == rate_ &&
        av_channel_layout_compare(&frame.ch_layout, &layout_) == 0)
        return true;
    swr_free(&resampler_);
    av_channel_layout_uninit(&layout_);
    // resampler_ is already null here, so any failure below leaves it null and the next frame
    // tries the whole build again.
    if (frame.sample_rate <= 0 || av_channel_layout_copy(&layout_, &frame.ch_layout) < 0) return false;
    AVChannelLayout input{};
    // A layout giving only a channel count gets the default order for that count, so the resampler
    // knows which channel is which.
    if (frame.ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_default(&input, frame.ch_layout.nb_channels);
    else
        av_channel_layout_copy(&input, &frame.ch_layout);
    AVChannelLayout stereo{};
    av_channel_layout_default(&stereo, 2);
    bool made = swr_alloc_set_opts2(&resampler_, &stereo, AV_SAMPLE_FMT_FLT, outputRate_, &input,
                                    AVSampleFormat(frame.format), frame.sample_rate, 0, nullptr) >= 0;
    // Mono plays at its own level on both sides, not 3 dB down as a centre
    // channel would.
    static const double kMonoToStereo[2] = {1.0, 1.0};
    if (made && input.nb_channels == 1) made = swr_set_matrix(resampler_, kMonoToStereo, 1) >= 0;
    av_channel_layout_uninit(&input);
    if (!made || swr_init(resampler_) < 0) {
        swr_free(&resampler_);
        return false;
    }
    format_ = frame.format;
    rate_ = frame.sample_rate;
    return true;
}

int32_t FfmpegSoundConverter::Convert(const AVFrame& frame) {
    if (!Prepare(frame)) return 0;
    // This is an upper bound on output frames for this input plus what the resampler has buffered.
    // converted_ holds two floats per frame.
    const int capacity = swr_get_out_samples(resampler_, frame.nb_samples);
    if (capacity <= 0) return 0;
    if (converted_.size() < size_t(capacity) * 2) converted_.resize(size_t(capacity) * 2);
    auto* out = reinterpret_cast<uint8_t*>(converted_.data());
    const int count = swr_convert(resampler_, &out, capacity, const_cast<const uint8_t**>(frame.extended_data),
                                  frame.nb_samples);
    return count > 0 ? count : 0;
}

}  // namespace vell::movie
