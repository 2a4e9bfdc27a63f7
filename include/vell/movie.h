#pragma once

#include <cstdint>

#include "vell/api.h"
#include "vell/image.h"
#include "vell/types.h"

namespace vell {

// A video file decoded in the background; its newest picture due at the
// playback position is handed out as pixels. The sound track, if any, plays
// by itself and paces the picture. Every operation fails (false or 0) while
// nothing is loaded.
class IMovie {
public:
    virtual ~IMovie() = default;
    virtual int32_t AddRef() = 0;
    virtual int32_t Release() = 0;

    virtual bool IsPlaying() = 0;
    virtual bool IsPaused() = 0;
    virtual bool Play() = 0;
    virtual bool Pause() = 0;
    // Pauses and rewinds to the start; a picture already delivered stays available.
    virtual bool Stop() = 0;
    // 0-100, clamped; false for a movie without sound.
    virtual bool SetVolume(int32_t volume) = 0;
    virtual bool SetPosition(double seconds) = 0;
    virtual int32_t GetVolume() = 0;
    virtual double GetPosition() = 0;
    virtual double GetDuration() = 0;
    // The picture's width and height in pixels.
    virtual Size2D<int32_t> GetSize() = 0;
    // Rectangles are in picture pixels, row 0 at the top. False before the
    // first picture has been decoded.
    virtual bool StretchTo(ImageLock* dst, const Rect2D<int32_t>& dstRect,
                           const Rect2D<int32_t>& srcRect) = 0;
    virtual bool CopyTo(ImageLock* dst, const Rect2D<int32_t>& srcRect) = 0;
    virtual bool CopyTo(ImageLock* dst) = 0;
    // A file-system path; fails for a file without video.
    virtual bool Load(const char16_t* path) = 0;
    virtual void Unload() = 0;
    virtual bool IsLoaded() = 0;
};

class IMovieLoader {
public:
    virtual ~IMovieLoader() = default;
    virtual int32_t AddRef() = 0;
    virtual int32_t Release() = 0;

    // A new, loaded and stopped movie, or null.
    virtual IMovie* Load(const char16_t* path) = 0;
};

VELL_API IMovieLoader* CreateMovieLoader();

}  // namespace vell
