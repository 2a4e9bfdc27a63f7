/*
 * Converts decoded frames to the fixed output size as 24-bit BGR with a bilinear scaler, reusing
 * one cached scaler context while the input keeps its size and format.
 */
#include "movie/ffmpeg_picture_converter.h"

extern "C" {
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

namespace vell::movie {

FfmpegPictureConverter::~FfmpegPictureConverter() { sws_freeContext(scaler_); }

bool FfmpegPictureConverter::Convert(const AVFrame& frame, uint8_t* bits) {
    // Reused as long as the decoded pictures keep their size and format.
    scaler_ = sws_getCachedContext(scaler_, frame.width, frame.height, AVPixelFormat(frame.format), size_.width,
                                   size_.height, AV_PIX_FMT_BGR24, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!scaler_) return false;
    // The -1 defaults force this on the first frame; afterwards it runs only when the colour space
    // or range changes.
    if (frame.colorspace != colorSpace_ || frame.color_range != range_) {
        colorSpace_ = frame.colorspace;
        range_ = frame.color_range;
        // Brightness 0 and contrast and saturation of 1 << 16, which is 1.0 in 16.16 fixed point,
        // leave the picture's tone unchanged.
        sws_setColorspaceDetails(scaler_, sws_getCoefficients(frame.colorspace), frame.color_range == AVCOL_RANGE_JPEG,
                                 sws_getCoefficients(SWS_CS_DEFAULT), 1, 0, 1 << 16, 1 << 16);
    }
    // Starting at the last row with a negative stride stores the rows bottom-up.
    uint8_t* bottom = bits + ptrdiff_t(size_.height - 1) * pitch_;
    const int stride = -pitch_;
    return sws_scale(scaler_, frame.data, frame.linesize, 0, frame.height, &bottom, &stride) > 0;
}

}  // namespace vell::movie
