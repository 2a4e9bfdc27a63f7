#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "movie/audio_ring.h"
#include "movie/ffmpeg_picture_converter.h"
#include "movie/ffmpeg_sound_converter.h"
#include "movie/frame_queue.h"
#include "movie/media_player.h"
#include "movie/playback_clock.h"
#include "movie/sdl_audio_output.h"

namespace vell::movie {
namespace {

// Pictures decoded ahead ride out short stalls of the decoding thread; large
// pictures get fewer slots. A slot holds one picture on show, one being
// filled or one waiting.
constexpr int32_t kMinFrameSlots = 4;
constexpr int32_t kMaxFrameSlots = 8;
constexpr size_t kFrameMemoryBudget = size_t(32) << 20;
// Larger pictures are refused before anything is allocated for them.
constexpr int32_t kMaxSide = 4096;
constexpr int32_t kRowAlign = 32;  // what the scaler's vector code wants
constexpr double kSoundBufferSeconds = 1.0;
// How often a decoder waiting for room looks at the running clock again.
constexpr auto kPollInterval = std::chrono::milliseconds(10);

struct FormatCloser {
    void operator()(AVFormatContext* format) const { avformat_close_input(&format); }
};
struct CodecFreer {
    void operator()(AVCodecContext* codec) const { avcodec_free_context(&codec); }
};
struct PacketFreer {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct FrameFreer {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
using CodecPtr = std::unique_ptr<AVCodecContext, CodecFreer>;

CodecPtr OpenDecoder(const AVStream& stream) {
    const AVCodec* codec = avcodec_find_decoder(stream.codecpar->codec_id);
    if (!codec) return nullptr;
    CodecPtr context(avcodec_alloc_context3(codec));
    if (!context || avcodec_parameters_to_context(context.get(), stream.codecpar) < 0) return nullptr;
    context->thread_count = 1;
    if (avcodec_open2(context.get(), codec, nullptr) < 0) return nullptr;
    return context;
}

// The movie library reports failures by its results alone.
void SilenceLibraryLog() {
    static const bool silenced = (av_log_set_level(AV_LOG_QUIET), true);
    (void)silenced;
}

// Decodes on a worker thread ahead of the clock into a FrameQueue (pictures)
// and an AudioRing (sound); the engine thread takes the picture due.
class FfmpegPlayer final : public MediaPlayer {
public:
    ~FfmpegPlayer() override;
    bool Open(const std::string& path);

    void Run() override;
    void Pause() override;
    PlayState State() const override;
    void Seek(double seconds) override;
    double Position() const override;
    double Duration() const override { return duration_; }
    Size2D<int32_t> FrameSize() const override { return size_; }
    bool HasSound() const override { return output_ != nullptr; }
    void SetGain(float gain) override { gain_.store(gain, std::memory_order_relaxed); }
    bool LockFrame(ImageLock& frame) override;
    void UnlockFrame() override;
    PlaybackStats Stats() const override;

private:
    bool OpenVideo();
    void OpenSound();
    static void FillSound(void* self, float* out, int32_t frames);

    void Decode();
    void SeekTo(double seconds);
    void Feed(AVCodecContext* decoder, const AVPacket* packet);
    void DeliverPicture(const AVFrame& frame);
    void DeliverSound(const AVFrame& frame);
    // Waits for the decoder's next chance of room; false when a seek or the
    // end asks it to drop what it is doing.
    bool WaitForRoom(std::unique_lock<std::mutex>& lock);
    double StreamTime(int64_t timestamp, const AVStream& stream) const;

    std::unique_ptr<AVFormatContext, FormatCloser> format_;
    CodecPtr video_;
    CodecPtr audio_;
    int videoStream_ = -1;
    int audioStream_ = -1;
    std::unique_ptr<AVPacket, PacketFreer> packet_;
    std::unique_ptr<AVFrame, FrameFreer> frame_;
    std::unique_ptr<FfmpegPictureConverter> pictures_;
    std::unique_ptr<FfmpegSoundConverter> sounds_;

    double startTime_ = 0.0;
    double duration_ = 0.0;
    Size2D<int32_t> size_;
    int32_t pitch_ = 0;
    double pictureInterval_ = 0.0;
    // Worker only: when the next picture or sound without a timestamp starts,
    // and whether the next picture is the first since the last seek.
    double nextPictureTime_ = 0.0;
    double nextSoundTime_ = 0.0;
    bool firstPicture_ = true;
    double seekedTo_ = 0.0;
    uint64_t workGeneration_ = 0;

    std::unique_ptr<PlaybackClock> clock_;
    std::unique_ptr<AudioRing> ring_;
    std::atomic<float> gain_{1.0f};

    mutable std::mutex mutex_;  // guards everything below
    std::condition_variable wake_;
    std::unique_ptr<FrameQueue> frames_;
    PlayState state_ = PlayState::Stopped;
    bool quit_ = false;
    bool seekPending_ = false;
    double seekTarget_ = 0.0;
    uint64_t generation_ = 0;  // counts seeks; pictures of an older one are dropped
    uint64_t decoded_ = 0;
    uint64_t delivered_ = 0;
    uint64_t lockedPresentation_ = 0;  // the presentation count at the last LockFrame

    // Declared last so that the device stops before the ring and clock go.
    std::unique_ptr<SdlAudioOutput> output_;
    std::thread worker_;
};

FfmpegPlayer::~FfmpegPlayer() {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
    output_.reset();
}

bool FfmpegPlayer::Open(const std::string& path) {
    SilenceLibraryLog();
    // Only plain files: a game's movie path must not reach the network.
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    AVFormatContext* format = nullptr;
    const int opened = avformat_open_input(&format, ("file:" + path).c_str(), nullptr, &options);
    av_dict_free(&options);
    if (opened < 0) return false;
    format_.reset(format);
    if (avformat_find_stream_info(format, nullptr) < 0 || !OpenVideo()) return false;

    packet_.reset(av_packet_alloc());
    frame_.reset(av_frame_alloc());
    if (!packet_ || !frame_) return false;
    startTime_ = format->start_time != AV_NOPTS_VALUE ? double(format->start_time) / AV_TIME_BASE : 0.0;
    if (format->duration != AV_NOPTS_VALUE && format->duration > 0)
        duration_ = double(format->duration) / AV_TIME_BASE;
    const size_t frameBytes = size_t(pitch_) * size_t(size_.height);
    const auto slots = int32_t(std::clamp<size_t>(kFrameMemoryBudget / frameBytes, kMinFrameSlots, kMaxFrameSlots));
    frames_ = std::make_unique<FrameQueue>(slots, frameBytes);
    pictures_ = std::make_unique<FfmpegPictureConverter>(size_, pitch_);

    OpenSound();
    clock_ = std::make_unique<PlaybackClock>(output_ != nullptr);
    worker_ = std::thread(&FfmpegPlayer::Decode, this);
    return true;
}

bool FfmpegPlayer::OpenVideo() {
    videoStream_ = av_find_best_stream(format_.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (videoStream_ < 0) return false;
    const AVStream& stream = *format_->streams[videoStream_];
    // The cover picture of a sound file is not a movie.
    if (stream.disposition & AV_DISPOSITION_ATTACHED_PIC) return false;
    const AVCodecParameters& parameters = *stream.codecpar;
    if (parameters.width <= 0 || parameters.height <= 0 || parameters.width > kMaxSide ||
        parameters.height > kMaxSide)
        return false;
    video_ = OpenDecoder(stream);
    if (!video_) return false;
    size_ = {parameters.width, parameters.height};
    const AVRational rate = av_guess_frame_rate(format_.get(), format_->streams[videoStream_], nullptr);
    if (rate.num > 0 && rate.den > 0) pictureInterval_ = av_q2d(av_inv_q(rate));
    pitch_ = (size_.width * 3 + kRowAlign - 1) / kRowAlign * kRowAlign;
    return true;
}

// A sound track that cannot be decoded or heard leaves the movie silent,
// paced by the steady clock.
void FfmpegPlayer::OpenSound() {
    audioStream_ = av_find_best_stream(format_.get(), AVMEDIA_TYPE_AUDIO, -1, videoStream_, nullptr, 0);
    if (audioStream_ < 0) return;
    audio_ = OpenDecoder(*format_->streams[audioStream_]);
    if (!audio_) return;
    auto output = std::make_unique<SdlAudioOutput>();
    if (!output->Open(&FillSound, this)) {
        audio_.reset();
        return;
    }
    ring_ = std::make_unique<AudioRing>(output->Rate(), int32_t(output->Rate() * kSoundBufferSeconds));
    sounds_ = std::make_unique<FfmpegSoundConverter>(output->Rate());
    output_ = std::move(output);
}

void FfmpegPlayer::FillSound(void* self, float* out, int32_t frames) {
    auto& player = *static_cast<FfmpegPlayer*>(self);
    const double start = player.clock_->BeginChunk(double(frames) / player.ring_->Rate());
    player.ring_->Read(out, frames, start, player.gain_.load(std::memory_order_relaxed));
}

void FfmpegPlayer::Run() {
    {
        std::lock_guard lock(mutex_);
        state_ = PlayState::Running;
    }
    // The clock runs before the device asks for its first chunk.
    clock_->Run();
    if (output_) output_->Resume();
    wake_.notify_all();
}

void FfmpegPlayer::Pause() {
    {
        std::lock_guard lock(mutex_);
        state_ = PlayState::Paused;
    }
    if (output_) output_->Suspend();
    clock_->Hold();
    wake_.notify_all();
}

PlayState FfmpegPlayer::State() const {
    std::lock_guard lock(mutex_);
    return state_;
}

void FfmpegPlayer::Seek(double seconds) {
    seconds = std::max(seconds, 0.0);
    if (duration_ > 0.0) seconds = std::min(seconds, duration_);
    {
        std::lock_guard lock(mutex_);
        clock_->Set(seconds);
        frames_->Clear();
        ++generation_;
        seekPending_ = true;
        seekTarget_ = seconds;
    }
    wake_.notify_all();
}

double FfmpegPlayer::Position() const {
    const double now = std::max(clock_->Now(), 0.0);
    return duration_ > 0.0 ? std::min(now, duration_) : now;
}

bool FfmpegPlayer::LockFrame(ImageLock& frame) {
    mutex_.lock();
    if (state_ != PlayState::Stopped) frames_->Present(clock_->Now());
    const int32_t current = frames_->Current();
    if (current < 0) {
        mutex_.unlock();
        return false;
    }
    if (frames_->Presented() != lockedPresentation_) {
        lockedPresentation_ = frames_->Presented();
        ++delivered_;
    }
    frame.width = size_.width;
    frame.height = size_.height;
    frame.pitch = pitch_;
    frame.bits = frames_->Bits(current);
    frame.format = PIXELFORMAT_R8G8B8;
    return true;
}

void FfmpegPlayer::UnlockFrame() {
    mutex_.unlock();
    // Presenting may have freed slots the decoder waits for.
    wake_.notify_all();
}

PlaybackStats FfmpegPlayer::Stats() const {
    std::lock_guard lock(mutex_);
    return {decoded_, frames_->Presented(), frames_->Dropped(), delivered_};
}

bool FfmpegPlayer::WaitForRoom(std::unique_lock<std::mutex>& lock) {
    if (quit_ || seekPending_) return false;
    // Only a running clock makes room by itself; otherwise someone wakes us.
    if (state_ == PlayState::Running)
        wake_.wait_for(lock, kPollInterval);
    else
        wake_.wait(lock);
    return !quit_ && !seekPending_;
}

void FfmpegPlayer::Decode() {
    bool ended = false;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            // At the end nothing happens until a seek or the close.
            wake_.wait(lock, [&] { return quit_ || seekPending_ || !ended; });
            if (quit_) return;
            if (seekPending_) {
                seekPending_ = false;
                workGeneration_ = generation_;
                const double target = seekTarget_;
                lock.unlock();
                SeekTo(target);
                ended = false;
                continue;
            }
        }
        const int read = av_read_frame(format_.get(), packet_.get());
        if (read == AVERROR(EAGAIN)) continue;
        if (read < 0) {
            // End of file or unreadable from here: give out what the decoders hold.
            Feed(video_.get(), nullptr);
            if (audio_) Feed(audio_.get(), nullptr);
            ended = true;
            continue;
        }
        if (packet_->stream_index == videoStream_)
            Feed(video_.get(), packet_.get());
        else if (audio_ && packet_->stream_index == audioStream_)
            Feed(audio_.get(), packet_.get());
        av_packet_unref(packet_.get());
    }
}

void FfmpegPlayer::SeekTo(double seconds) {
    const auto target = int64_t((seconds + startTime_) * AV_TIME_BASE);
    if (avformat_seek_file(format_.get(), -1, INT64_MIN, target, target, 0) < 0)
        av_seek_frame(format_.get(), -1, target, AVSEEK_FLAG_BACKWARD);
    avcodec_flush_buffers(video_.get());
    if (audio_) {
        avcodec_flush_buffers(audio_.get());
        sounds_->Reset();
        ring_->Clear(seconds);
    }
    nextPictureTime_ = seconds;
    nextSoundTime_ = seconds;
    firstPicture_ = true;
    seekedTo_ = seconds;
}

void FfmpegPlayer::Feed(AVCodecContext* decoder, const AVPacket* packet) {
    // A damaged packet is skipped; the decoder recovers at the next key frame.
    if (avcodec_send_packet(decoder, packet) < 0 && packet) return;
    while (avcodec_receive_frame(decoder, frame_.get()) == 0) {
        if (decoder == video_.get())
            DeliverPicture(*frame_);
        else
            DeliverSound(*frame_);
        av_frame_unref(frame_.get());
    }
}

double FfmpegPlayer::StreamTime(int64_t timestamp, const AVStream& stream) const {
    return double(timestamp) * av_q2d(stream.time_base) - startTime_;
}

void FfmpegPlayer::DeliverPicture(const AVFrame& frame) {
    const AVStream& stream = *format_->streams[videoStream_];
    double time = frame.best_effort_timestamp != AV_NOPTS_VALUE
                      ? StreamTime(frame.best_effort_timestamp, stream)
                      : nextPictureTime_;
    nextPictureTime_ = time + pictureInterval_;
    // Nothing earlier exists to show at the seek target, so the first picture
    // stands in for it even if it starts a little later.
    if (firstPicture_) time = std::min(time, seekedTo_);
    firstPicture_ = false;

    int32_t slot = -1;
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            if (state_ != PlayState::Stopped) frames_->Present(clock_->Now());
            slot = frames_->Acquire();
            if (slot >= 0) break;
            if (!WaitForRoom(lock)) return;
        }
    }
    const bool scaled = pictures_->Convert(frame, frames_->Bits(slot));
    std::lock_guard lock(mutex_);
    if (!scaled || quit_ || generation_ != workGeneration_) {
        frames_->Release(slot);
        return;
    }
    frames_->Queue(slot, time);
    ++decoded_;
}

void FfmpegPlayer::DeliverSound(const AVFrame& frame) {
    const AVStream& stream = *format_->streams[audioStream_];
    const double time = frame.best_effort_timestamp != AV_NOPTS_VALUE
                            ? StreamTime(frame.best_effort_timestamp, stream)
                            : nextSoundTime_;
    if (frame.sample_rate > 0) nextSoundTime_ = time + double(frame.nb_samples) / frame.sample_rate;

    const int32_t count = sounds_->Convert(frame);
    const double rate = ring_->Rate();
    for (int32_t done = 0; done < count;) {
        done += ring_->Write(sounds_->Data() + size_t(done) * 2, count - done, time + done / rate);
        if (done == count) break;
        std::unique_lock lock(mutex_);
        if (!WaitForRoom(lock)) return;
    }
}

}  // namespace

std::unique_ptr<MediaPlayer> OpenMediaPlayer(const std::string& utf8Path) {
    auto player = std::make_unique<FfmpegPlayer>();
    if (utf8Path.empty() || !player->Open(utf8Path)) return nullptr;
    return player;
}

}  // namespace vell::movie
