/*
 * Implements ISound on top of a shared backend instance. Initialize holds a reference to the
 * instance, and Load copies the sound bytes into a buffer and makes a voice that reads them.
 * Playback, volume and pan calls go through the voice's function table. Volume, pan and the paused
 * flag live in the Sound, so they survive reloads and reset only on Finalize. Calls must come in
 * order: Initialize, then Load, then playback.
 */
#include "sound/sound.h"

#include "core/object/ref_counted.h"
#include "sound/ayame_instance.h"
#include "vell/ref.h"
#include "vell/stream.h"

namespace vell {
namespace {

constexpr int32_t kDefaultVolume = 100;
constexpr int32_t kDefaultPan = 0;

class Sound : public RefCounted<ISound> {
public:
    ~Sound() override { Unload(); }

    bool Load(const void* data, uint32_t size) override {
        Unload();
        // Without an instance no voice can be made, so Load fails before copying anything.
        if (!IsReady()) return false;
        // The bytes are copied into a buffer owned here, because the voice reads them for as long
        // as it lives.
        auto copy = Ref<IBuffer>::Adopt(CreateBufferFromMemory(data, size));
        if (!copy) return false;
        AyameVoice* voice = instance_->CreateInstanceFromMemory(copy->GetPointer(0), copy->GetSize());
        // On failure data_ and voice_ stay empty, as the Unload above left them.
        if (!voice) return false;
        data_ = std::move(copy);
        voice_ = voice;
        // A reloaded sound keeps its volume and pan, so the new voice must
        // hear them too or GetVolume would not tell what plays.
        voice_->table->setVolume(voice_, static_cast<float>(volume_));
        voice_->table->setPan(voice_, static_cast<float>(pan_));
        return true;
    }

    bool IsLoaded() override { return data_ && voice_; }

    bool Play() override {
        if (!IsLoaded()) return false;
        paused_ = false;
        return voice_->table->play(voice_, 0);
    }

    bool Loop() override {
        if (!IsLoaded()) return false;
        paused_ = false;
        return voice_->table->playLooping(voice_, -1);
    }

    bool Stop() override {
        if (!IsLoaded()) return false;
        paused_ = false;
        return voice_->table->stop(voice_);
    }

    bool Pause() override {
        // paused_ is set only when the voice accepts the pause. Play, Loop and Stop clear it.
        if (!IsLoaded() || !voice_->table->pause(voice_)) return false;
        paused_ = true;
        return true;
    }

    bool IsPlaying() override { return IsLoaded() && voice_->table->isPlaying(voice_); }
    bool IsPaused() override { return paused_; }

    bool SetVolume(int32_t volume) override {
        // The stored volume changes only after the voice accepts it, so GetVolume reports what the
        // voice last took.
        if (!IsLoaded() || !voice_->table->setVolume(voice_, static_cast<float>(volume))) return false;
        volume_ = volume;
        return true;
    }

    bool SetPan(int32_t pan) override {
        if (!IsLoaded() || !voice_->table->setPan(voice_, static_cast<float>(pan))) return false;
        pan_ = pan;
        return true;
    }

    int32_t GetVolume() override { return volume_; }
    int32_t GetPan() override { return pan_; }

    bool Initialize(IAyameInstance* instance) override {
        Finalize();
        if (!instance) return false;
        instance_ = Ref<IAyameInstance>::Share(instance);
        return true;
    }

    void Finalize() override {
        Unload();
        instance_.Reset();
        paused_ = false;
        volume_ = kDefaultVolume;
        pan_ = kDefaultPan;
    }

    bool IsReady() override { return static_cast<bool>(instance_); }

    // The voice goes before the bytes it reads, and before the instance that
    // may unload its module.
    void Unload() override {
        // Stopping before destroying ends playback before the voice is freed. data_ is released
        // only after that.
        if (voice_) {
            voice_->table->stop(voice_);
            voice_->table->destroy(voice_);
            voice_ = nullptr;
        }
        data_.Reset();
    }

private:
    Ref<IAyameInstance> instance_;
    Ref<IBuffer> data_;
    AyameVoice* voice_ = nullptr;
    bool paused_ = false;
    int32_t volume_ = kDefaultVolume;
    int32_t pan_ = kDefaultPan;
};

}  // namespace

ISound* CreateSound(IAyameInstance* instance) { return CreateInitialized<Sound, ISound>(instance); }

}  // namespace vell
