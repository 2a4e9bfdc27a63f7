#pragma once

#include <cstdint>

#include "vell/types.h"

struct AVFrame;
struct SwsContext;

namespace vell::movie {

// Turns decoded pictures of any format and size into the movie's size as
// 24-bit blue-green-red rows stored bottom-up.
class FfmpegPictureConverter {
public:
    FfmpegPictureConverter(Size2D<int32_t> size, int32_t pitch) : size_(size), pitch_(pitch) {}
    ~FfmpegPictureConverter();
    FfmpegPictureConverter(const FfmpegPictureConverter&) = delete;
    FfmpegPictureConverter& operator=(const FfmpegPictureConverter&) = delete;

    // Writes the picture into `bits` (height rows of `pitch` bytes).
    bool Convert(const AVFrame& frame, uint8_t* bits);

private:
    const Size2D<int32_t> size_;
    const int32_t pitch_;
    SwsContext* scaler_ = nullptr;
    int colorSpace_ = -1;
    int range_ = -1;
};

}  // namespace vell::movie
