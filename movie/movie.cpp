/*
 * Implements IMovie over a platform MediaPlayer. Each call passes through when a player is loaded
 * and reports false or zero otherwise. Volume is kept as an attenuation and turned into a linear
 * gain. Picture copies lock the player's frame and read it with its rows flipped, because it is
 * stored bottom-up. MovieLoader keeps a Movie only when loading succeeds, and PlayerOf exposes the
 * player for statistics.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "core/image/pixel_copy.h"
#include "core/object/ref_counted.h"
#include "movie/media_player.h"
#include "movie/movie_internal.h"
#include "movie/system_path.h"
#include "vell/movie.h"

namespace vell::movie {
namespace {

// The volume is held as an attenuation in hundredths of a decibel, 0 full
// and -10000 silent; the percentage maps onto it linearly (50 is -50 dB), the
// scale games made for this runtime were tuned with.
constexpr int32_t kSilent = -10000;

int32_t VolumeToAttenuation(int32_t volume) {
    // Example: volume 50 gives fraction 0.5, so 0.5 * 10000 - 10000 = -5000, which is -50 dB.
    const auto fraction = static_cast<float>(std::clamp(volume, 0, 100) / 100.0);
    return static_cast<int32_t>(fraction * 10000.0f - 10000.0f);
}

int32_t AttenuationToVolume(int32_t attenuation) {
    // This inverts VolumeToAttenuation: -5000 gives 1 - 0.5 = 0.5, so 50. The clamp keeps
    // out-of-range attenuations within 0 to 100.
    const float fraction = 1.0f - static_cast<float>(attenuation) / -10000.0f;
    return std::clamp(static_cast<int32_t>(fraction * 100.0f), 0, 100);
}

float AttenuationToGain(int32_t attenuation) {
    // The gain is 10^(attenuation / 2000): -2000 gives 0.1 and -5000 about 0.0032. At or below
    // kSilent it is exactly 0.
    return attenuation <= kSilent ? 0.0f : static_cast<float>(std::pow(10.0, attenuation / 2000.0));
}

// A picture row index counted from the other end. Kept within one row of the
// picture, which clips exactly as the unbounded value would, without overflow.
int32_t FlipRow(int32_t row, int32_t height) {
    // Example: with height 480, row 0 maps to 480 and row 480 to 0. A row far above the picture
    // maps to 481, and one far below it maps to -1.
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t(height) - row, -1, int64_t(height) + 1));
}

class Movie final : public RefCounted<IMovie> {
public:
    bool IsPlaying() override { return player_ && player_->State() == PlayState::Running; }
    bool IsPaused() override { return player_ && player_->State() == PlayState::Paused; }

    bool Play() override {
        if (!player_) return false;
        player_->Run();
        return true;
    }

    bool Pause() override {
        if (!player_) return false;
        player_->Pause();
        return true;
    }

    bool Stop() override {
        if (!player_) return false;
        // Stop pauses and seeks to 0, and the movie stays loaded.
        Pause();
        SetPosition(0.0);
        return true;
    }

    bool SetVolume(int32_t volume) override {
        // A movie without sound refuses volume changes, and GetVolume reports 0 for it.
        if (!player_ || !player_->HasSound()) return false;
        attenuation_ = VolumeToAttenuation(volume);
        player_->SetGain(AttenuationToGain(attenuation_));
        return true;
    }

    bool SetPosition(double seconds) override {
        // NaN and infinite positions are refused before they reach the player.
        if (!player_ || !std::isfinite(seconds)) return false;
        player_->Seek(seconds);
        return true;
    }

    int32_t GetVolume() override {
        if (!player_ || !player_->HasSound()) return 0;
        return AttenuationToVolume(attenuation_);
    }

    double GetPosition() override { return player_ ? player_->Position() : 0.0; }
    double GetDuration() override { return player_ ? player_->Duration() : 0.0; }
    Size2D<int32_t> GetSize() override { return player_ ? player_->FrameSize() : Size2D<int32_t>{}; }

    bool StretchTo(ImageLock* dst, const Rect2D<int32_t>& dstRect, const Rect2D<int32_t>& srcRect) override {
        return Transfer(dst, &dstRect, srcRect);
    }

    bool CopyTo(ImageLock* dst, const Rect2D<int32_t>& srcRect) override {
        return Transfer(dst, nullptr, srcRect);
    }

    bool CopyTo(ImageLock* dst) override {
        const Size2D<int32_t> size = GetSize();
        // The whole picture is copied, at the size FrameSize reports.
        return Transfer(dst, nullptr, {0, 0, size.width, size.height});
    }

    bool Load(const char16_t* path) override {
        Unload();
        player_ = OpenMediaPlayer(ToSystemPath(path));
        // attenuation_ goes back to 0, full volume, on every load.
        attenuation_ = 0;
        return player_ != nullptr;
    }

    void Unload() override { player_.reset(); }
    bool IsLoaded() override { return player_ != nullptr; }

    MediaPlayer* Player() { return player_.get(); }

private:
    // The picture is stored bottom-up: reading the rectangle with its rows
    // counted from the bottom, backwards, delivers it upright.
    bool Transfer(ImageLock* dst, const Rect2D<int32_t>* dstRect, const Rect2D<int32_t>& srcRect) {
        if (!player_ || !dst) return false;
        ImageLock frame;
        // When there is no picture yet, nothing is drawn and no unlock is needed.
        if (!player_->LockFrame(frame)) return false;
        // Only the vertical edges are flipped. A source rect with top 0 and bottom 100 on a
        // 480-row picture reads stored rows 480 down to 380.
        const Rect2D<int32_t> stored{srcRect.left, FlipRow(srcRect.top, frame.height), srcRect.right,
                                     FlipRow(srcRect.bottom, frame.height)};
        if (dstRect)
            StretchPixels(frame, *dst, *dstRect, stored);
        else
            CopyPixels(frame, *dst, stored);
        // The lock is held only for the copy.
        player_->UnlockFrame();
        return true;
    }

    std::unique_ptr<MediaPlayer> player_;
    int32_t attenuation_ = 0;
};

class MovieLoader final : public RefCounted<IMovieLoader> {
public:
    IMovie* Load(const char16_t* path) override {
        auto* movie = new Movie();
        if (!movie->Load(path)) {
            // A failed load releases the new movie, and the caller gets null.
            movie->Release();
            return nullptr;
        }
        return movie;
    }
};

}  // namespace

// The cast assumes the concrete Movie type, so only movies made by this library may be passed.
MediaPlayer* PlayerOf(IMovie* movie) { return static_cast<Movie*>(movie)->Player(); }

}  // namespace vell::movie

namespace vell {

IMovieLoader* CreateMovieLoader() { return new movie::MovieLoader(); }

}  // namespace vell
