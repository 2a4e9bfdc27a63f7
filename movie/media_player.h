#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "vell/image.h"
#include "vell/types.h"

namespace vell::movie {

enum class PlayState { Stopped, Paused, Running };

struct PlaybackStats {
    uint64_t decoded = 0;    // pictures decoded and queued
    uint64_t presented = 0;  // pictures that became the one on show
    uint64_t dropped = 0;    // pictures passed over because a later one was already due
    uint64_t delivered = 0;  // pictures handed out by LockFrame at least once
};

// What a platform's media framework gives a movie: run, pause and seek on one
// time line, and the newest picture due on it as 24-bit pixels. Called from
// the engine thread; decoding happens elsewhere.
class MediaPlayer {
public:
    virtual ~MediaPlayer() = default;

    virtual void Run() = 0;
    virtual void Pause() = 0;
    virtual PlayState State() const = 0;
    virtual void Seek(double seconds) = 0;
    virtual double Position() const = 0;
    virtual double Duration() const = 0;
    virtual Size2D<int32_t> FrameSize() const = 0;
    virtual bool HasSound() const = 0;
    // Linear gain, 0 silences.
    virtual void SetGain(float gain) = 0;
    // The picture on show as PIXELFORMAT_R8G8B8 rows stored bottom-up: the
    // lock's row 0 is the picture's bottom row. False before the first
    // picture. The picture stays put until UnlockFrame.
    virtual bool LockFrame(ImageLock& frame) = 0;
    virtual void UnlockFrame() = 0;
    virtual PlaybackStats Stats() const = 0;
};

// Null for a file that cannot be opened or has no video stream.
std::unique_ptr<MediaPlayer> OpenMediaPlayer(const std::string& utf8Path);

}  // namespace vell::movie
