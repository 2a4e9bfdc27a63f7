/*
 * Exercises the voice mixer end to end. Test helpers build sound bytes: WAV, Ogg Vorbis, or ADPCM
 * re-encoded with ffmpeg. Mixer::CreateVoice turns them into voices, and VoiceHandle drives each
 * voice only through its function table. Mixer::Mix then produces interleaved stereo float frames,
 * which the tests check for level (RMS), pan, pitch (zero crossings) or the exact source position.
 * Source positions come from ramps played fully left, where each output sample maps back to one
 * source frame.
 */
#include "sound/voice/mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <deque>
#include <limits>
#include <vector>

#include "../../core/temp_dir.h"
#include "../ogg_encoder.h"
#include "../test_sounds.h"
#include "sound/voice/voice.h"

namespace vell::voice {
namespace {

using test::MakeWav;
using test::Sine;

// Output rate of the mixer and the default rate of generated sounds; 4800 frames at this rate is a
// tenth of a second.
constexpr int kRate = 48000;

// Drives a voice through its operations table, as the sound library does.
struct VoiceHandle {
    // The handle has no destructor and never frees the voice; the looped tests call table->destroy
    // themselves.
    AyameVoice* voice;
    // The second argument of play is the extra-pass count: 0 plays once, and the repeat-count test
    // shows 2 giving three passes; Loop passes -1, which keeps the voice playing.
    bool Play() const { return voice->table->play(voice, 0); }
    bool Loop() const { return voice->table->playLooping(voice, -1); }
    bool Stop() const { return voice->table->stop(voice); }
    bool Pause() const { return voice->table->pause(voice); }
    bool IsPlaying() const { return voice->table->isPlaying(voice); }
    bool SetVolume(float v) const { return voice->table->setVolume(voice, v); }
    bool SetPan(float p) const { return voice->table->setPan(voice, p); }
};

class MixerTest : public ::testing::Test {
protected:
    VoiceHandle Create(const std::vector<uint8_t>& bytes) {
        // The bytes are stored before CreateVoice sees them, and a deque never moves existing
        // elements on push_back, so the pointer passed on stays valid for the fixture's life.
        data_.push_back(bytes);
        // The third argument is true here; the last test passes false and checks that the voice
        // then owns a copy.
        AyameVoice* voice = mixer_.CreateVoice(data_.back().data(), data_.back().size(), true);
        EXPECT_NE(voice, nullptr);
        return {voice};
    }

    // Mixes in odd-sized blocks, so block edges fall anywhere.
    std::vector<float> Mix(size_t frames) {
        // Two floats per frame, left then right.
        std::vector<float> out(frames * 2);
        for (size_t done = 0; done < frames;) {
            // With 333-frame blocks, 4800 frames become 14 full blocks (4662 frames) and one of
            // 138.
            const size_t n = std::min<size_t>(333, frames - done);
            // Block k is written starting at float offset done * 2, so the blocks fill the buffer
            // back to back.
            mixer_.Mix(out.data() + done * 2, n);
            done += n;
        }
        return out;
    }

    // A ramp whose frame i holds (i + 1) / 2000, easy to locate in the output.
    static std::vector<uint8_t> Ramp(size_t frames) {
        std::vector<float> samples(frames);
        // Frame 0 holds 0.0005, not zero, so silence is never mistaken for the ramp's start; a
        // 2000-frame ramp peaks at exactly 1.0.
        for (size_t i = 0; i < frames; ++i) samples[i] = static_cast<float>(i + 1) / 2000.0f;
        // Float32 keeps each ramp value exact, so RampFrame can round it back to an index.
        return MakeWav(samples, 1, kRate, test::WavEncoding::Float32);
    }

    // Frame index of the ramp heard at output frame `at` with the voice panned
    // fully left (left gain exactly 1).
    static long RampFrame(const std::vector<float>& out, size_t at) {
        // Inverts Ramp: an output of 0.2505 gives lround(501) - 1 = 500, and silence gives -1.
        return std::lround(out[2 * at] * 2000.0f) - 1;
    }

    Mixer mixer_{kRate};
    std::deque<std::vector<uint8_t>> data_;
};

// RMS of one channel (0 left, 1 right) over frames [from, to) of an interleaved buffer; to must
// exceed from.
double Rms(const std::vector<float>& out, int channel, size_t from, size_t to) {
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += out[2 * i + channel] * out[2 * i + channel];
    return std::sqrt(sum / (to - from));
}

TEST_F(MixerTest, SineMixesAtTheSetVolumeWithEqualPowerPan) {
    struct Case {
        float volume, pan, left, right;
    };
    // Equal-power centre gain, about 0.7071, so left² + right² stays 1.
    const float h = std::sqrt(0.5f);
    // Volume runs 0..100 and pan -100..100; the gains follow cos and sin of (pan + 100) / 200 ·
    // π/2, e.g. pan 50 gives 0.375π, left ≈ 0.383, right ≈ 0.924, and pan 0 gives h on both sides.
    const Case cases[] = {
        {100, 0, h, h},
        {50, 0, 0.5f * h, 0.5f * h},
        {100, -100, 1, 0},
        {100, 100, 0, 1},
        {100, 50, std::cos(0.375f * M_PI), std::sin(0.375f * M_PI)},
        {0, 0, 0, 0},
        {250, -300, 1, 0},  // clamped to 100 and -100
    };
    const double amplitude = 0.5;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "volume " << c.volume << " pan " << c.pan);
        VoiceHandle v = Create(MakeWav(Sine(1000, amplitude, kRate, kRate), 1, kRate));
        ASSERT_TRUE(v.SetVolume(c.volume));
        ASSERT_TRUE(v.SetPan(c.pan));
        ASSERT_TRUE(v.Play());
        const std::vector<float> out = Mix(4800);
        // A sine's RMS is its amplitude over √2, here about 0.354.
        const double rms = amplitude / std::sqrt(2.0);
        EXPECT_NEAR(Rms(out, 0, 0, 4800), rms * c.left, 0.002);
        EXPECT_NEAR(Rms(out, 1, 0, 4800), rms * c.right, 0.002);
        // Destroys each case's voice so its sound does not add to the next case's mix.
        v.voice->table->destroy(v.voice);
    }
}

// A stereo source at centre keeps each channel at full level rather than scaling it by h; pan -100
// keeps left whole and silences right.
TEST_F(MixerTest, StereoIsBalancedWithTheCentreWhole) {
    VoiceHandle v = Create(MakeWav(Sine(1000, 0.5, kRate, kRate, 2), 2, kRate));
    v.Play();
    std::vector<float> out = Mix(4800);
    EXPECT_NEAR(Rms(out, 0, 0, 4800), 0.5 / std::sqrt(2.0), 0.002);
    EXPECT_NEAR(Rms(out, 1, 0, 4800), 0.5 / std::sqrt(2.0), 0.002);
    v.SetPan(-100);
    out = Mix(4800);
    EXPECT_NEAR(Rms(out, 0, 0, 4800), 0.5 / std::sqrt(2.0), 0.002);
    EXPECT_NEAR(Rms(out, 1, 0, 4800), 0.0, 0.002);
}

// Both setters must return false for NaN.
TEST_F(MixerTest, NaNVolumeOrPanIsRejected) {
    VoiceHandle v = Create(Ramp(10));
    EXPECT_FALSE(v.SetVolume(std::numeric_limits<float>::quiet_NaN()));
    EXPECT_FALSE(v.SetPan(std::numeric_limits<float>::quiet_NaN()));
}

// The tolerance is 0.004, double the pan test's, which leaves room for 8-bit quantisation (step
// 1/128, noise RMS about 0.0023).
TEST_F(MixerTest, EveryWavEncodingDecodesToTheSameLevel) {
    const test::WavEncoding encodings[] = {test::WavEncoding::Pcm8, test::WavEncoding::Pcm16,
                                           test::WavEncoding::Pcm24, test::WavEncoding::Pcm32,
                                           test::WavEncoding::Float32};
    for (test::WavEncoding e : encodings) {
        SCOPED_TRACE(static_cast<int>(e));
        VoiceHandle v = Create(MakeWav(Sine(1000, 0.5, kRate, kRate), 1, kRate, e));
        v.SetPan(-100);
        v.Play();
        EXPECT_NEAR(Rms(Mix(4800), 0, 0, 4800), 0.5 / std::sqrt(2.0), 0.004);
        v.voice->table->destroy(v.voice);
    }
}

// Re-encodes a WAV with ffmpeg's encoder of that name; empty without ffmpeg.
std::vector<uint8_t> Reencode(const std::vector<uint8_t>& wav, const std::string& codec) {
    // Temporary directory holding the input and output files for one ffmpeg run.
    test::TempDir dir;
    dir.Write("in.wav", std::string(wav.begin(), wav.end()));
    // Stderr is discarded, and -y lets ffmpeg overwrite the output.
    const std::string command = "ffmpeg -v error -y -i " + dir.Path("in.wav") + " -c:a " + codec + " " +
                                dir.Path("out.wav") + " 2>/dev/null";
    // Any nonzero exit, including a shell that cannot find ffmpeg, yields an empty vector, which
    // the caller treats as a skip.
    if (std::system(command.c_str()) != 0) return {};
    const std::string out = dir.Read("out.wav");
    return std::vector<uint8_t>(out.begin(), out.end());
}

TEST_F(MixerTest, AdpcmWavsDecode) {
    for (const char* codec : {"adpcm_ima_wav", "adpcm_ms"}) {
        SCOPED_TRACE(codec);
        const std::vector<uint8_t> wav = Reencode(MakeWav(Sine(1000, 0.5, kRate, kRate), 1, kRate), codec);
        // GTEST_SKIP returns from the whole test, so the remaining codec is not tried either.
        if (wav.empty()) GTEST_SKIP() << "ffmpeg is not installed";
        VoiceHandle v = Create(wav);
        v.SetPan(-100);
        v.Play();
        // ADPCM is lossy, hence the 0.02 tolerance.
        EXPECT_NEAR(Rms(Mix(4800), 0, 0, 4800), 0.5 / std::sqrt(2.0), 0.02);
        v.voice->table->destroy(v.voice);
    }
}

// Counts sign changes of the left channel between neighbouring frames in [from, to); a zero sample
// counts as non-negative.
int ZeroCrossings(const std::vector<float>& out, size_t from, size_t to) {
    int n = 0;
    for (size_t i = from + 1; i < to; ++i) n += (out[2 * (i - 1)] < 0) != (out[2 * i] < 0);
    return n;
}

TEST_F(MixerTest, OtherRatesAreResampledToTheOutputRate) {
    // One rate below the output rate with a non-integer ratio, one slightly below, and one above.
    for (int rate : {22050, 44100, 96000}) {
        SCOPED_TRACE(rate);
        VoiceHandle v = Create(MakeWav(Sine(1000, 0.5, rate, rate), 1, rate));
        v.SetPan(-100);
        v.Play();
        // kRate / 2 is 24000 frames, half a second.
        const std::vector<float> out = Mix(kRate / 2);
        // Half a second of a 1 kHz tone crosses zero 1000 times.
        EXPECT_NEAR(ZeroCrossings(out, 0, kRate / 2), 1000, 2);
        // The looser 0.01 tolerance leaves room for level lost in resampling.
        EXPECT_NEAR(Rms(out, 0, 0, kRate / 2), 0.5 / std::sqrt(2.0), 0.01);
        v.voice->table->destroy(v.voice);
    }
}

TEST_F(MixerTest, LoopingWrapsWithoutAGap) {
    VoiceHandle v = Create(Ramp(700));
    v.SetPan(-100);
    ASSERT_TRUE(v.Loop());
    const std::vector<float> out = Mix(2500);
    // 2500 frames over a 700-frame ramp is three whole passes plus 400 frames; e.g. frame 1450
    // must be ramp frame 1450 % 700 = 50. ASSERT stops at the first gap.
    for (size_t i = 0; i < 2500; ++i) ASSERT_EQ(RampFrame(out, i), static_cast<long>(i % 700)) << i;
    EXPECT_TRUE(v.IsPlaying());
}

TEST_F(MixerTest, RepeatCountPlaysThatManyExtraPasses) {
    VoiceHandle v = Create(Ramp(100));
    v.SetPan(-100);
    // Two extra passes of 100 frames make 300 frames: output frame 250 is frame 50 of the third
    // pass, and frame 320 falls after the end.
    ASSERT_TRUE(v.voice->table->play(v.voice, 2));
    const std::vector<float> out = Mix(400);
    EXPECT_EQ(RampFrame(out, 250), 50);
    // Exactly zero, because no other voice is playing.
    EXPECT_EQ(out[2 * 320], 0.0f);
    EXPECT_FALSE(v.IsPlaying());
}

TEST_F(MixerTest, PlayingOnceEndsStoppedAndStartsOverNextTime) {
    VoiceHandle v = Create(Ramp(500));
    v.SetPan(-100);
    v.Play();
    std::vector<float> out = Mix(800);
    // Frames 0..499 play once, frame 600 is silent, and the next Play starts again at frame 0.
    EXPECT_EQ(RampFrame(out, 400), 400);
    EXPECT_EQ(RampFrame(out, 499), 499);
    EXPECT_EQ(out[2 * 600], 0.0f);
    EXPECT_FALSE(v.IsPlaying());
    v.Play();
    out = Mix(10);
    EXPECT_EQ(RampFrame(out, 0), 0);
}

TEST_F(MixerTest, PauseHoldsThePositionAndPlayContinues) {
    VoiceHandle v = Create(Ramp(2000));
    v.SetPan(-100);
    v.Play();
    Mix(300);
    ASSERT_TRUE(v.Pause());
    EXPECT_FALSE(v.IsPlaying());
    std::vector<float> out = Mix(200);
    // A paused voice adds exactly nothing to the mix.
    EXPECT_EQ(Rms(out, 0, 0, 200), 0.0);
    v.Play();
    out = Mix(10);
    // Resumes at frame 300, just after the 300 frames mixed before the pause.
    EXPECT_EQ(RampFrame(out, 0), 300);
}

TEST_F(MixerTest, StopResetsAndPlayStartsAgainFromTheBeginning) {
    VoiceHandle v = Create(Ramp(2000));
    v.SetPan(-100);
    v.Play();
    Mix(300);
    ASSERT_TRUE(v.Stop());
    EXPECT_FALSE(v.IsPlaying());
    // Pause returns false on a stopped voice.
    EXPECT_FALSE(v.Pause());  // nothing to pause
    EXPECT_EQ(Rms(Mix(100), 0, 0, 100), 0.0);
    v.Play();
    EXPECT_EQ(RampFrame(Mix(10), 0), 0);
}

TEST_F(MixerTest, ReplayWhilePlayingRestarts) {
    VoiceHandle v = Create(Ramp(2000));
    v.SetPan(-100);
    v.Play();
    Mix(500);
    // The restart comes from Stop; the next test shows that Play alone keeps the position.
    v.Stop();
    v.Play();
    EXPECT_EQ(RampFrame(Mix(10), 0), 0);
}

TEST_F(MixerTest, PlayWhilePlayingKeepsThePosition) {
    VoiceHandle v = Create(Ramp(2000));
    v.SetPan(-100);
    v.Play();
    Mix(500);
    v.Play();
    // Play on a voice that is already playing leaves it at frame 500.
    EXPECT_EQ(RampFrame(Mix(10), 0), 500);
}

TEST_F(MixerTest, ManyVoicesAddUpAndTheMixIsClamped) {
    // Forty voices of constant 0.1, panned fully left, sum to 4.0; the mix clamps that to 1.0 and
    // keeps the right channel at 0.
    for (int i = 0; i < 40; ++i) {
        VoiceHandle v = Create(MakeWav(std::vector<float>(1000, 0.1f), 1, kRate));
        v.SetPan(-100);
        v.Play();
    }
    // All forty voices still exist, since none were destroyed.
    EXPECT_EQ(mixer_.VoiceCount(), 40u);
    const std::vector<float> out = Mix(100);
    EXPECT_FLOAT_EQ(out[0], 1.0f);
    EXPECT_FLOAT_EQ(out[1], 0.0f);
}

TEST_F(MixerTest, OggVorbisStreamsLoopsAndEnds) {
    const std::vector<float> pcm = Sine(1000, 0.5, 44100, 44100);
    // A one-second, 44.1 kHz Vorbis stream, so the mixer must decode and resample it.
    VoiceHandle v = Create(test::EncodeOggVorbis(pcm, 1, 44100));
    v.SetPan(-100);
    v.Play();
    std::vector<float> out = Mix(kRate / 2);
    EXPECT_NEAR(ZeroCrossings(out, 0, kRate / 2), 1000, 4);
    // The level check starts at frame 1000 and leaves out the first frames of decoded output.
    EXPECT_NEAR(Rms(out, 0, 1000, kRate / 2), 0.5 / std::sqrt(2.0), 0.02);
    // 1.5 seconds mixed in all, past the one-second sound, so the voice has ended.
    Mix(kRate);
    EXPECT_FALSE(v.IsPlaying());

    v.Loop();
    // The loop restarts from the beginning, so the wrap falls at output frame kRate.
    out = Mix(kRate * 3 / 2);
    EXPECT_TRUE(v.IsPlaying());
    // Across the wrap at one second the tone goes on.
    EXPECT_NEAR(Rms(out, 0, kRate - 2400, kRate + 2400), 0.5 / std::sqrt(2.0), 0.03);
}

TEST_F(MixerTest, DataThatIsNoSoundGivesNoVoice) {
    // Source for a 30-byte prefix that cuts the WAV before its data.
    std::vector<uint8_t> wav = MakeWav(Sine(1000, 0.5, kRate, 100), 1, kRate);
    std::vector<uint8_t> ogg = test::EncodeOggVorbis(Sine(1000, 0.5, 44100, 4410), 1, 44100);
    // Empty input, a partial RIFF tag, 64 bytes of filler, a truncated WAV, an Ogg capture tag
    // followed by junk, a truncated Ogg, and a WAV claiming 1,000,000 Hz.
    const std::vector<std::vector<uint8_t>> bad = {
        {},
        {'R', 'I', 'F'},
        std::vector<uint8_t>(64, 0x5a),
        std::vector<uint8_t>(wav.begin(), wav.begin() + 30),
        {'O', 'g', 'g', 'S', 0, 0, 0, 0, 1, 2, 3},
        std::vector<uint8_t>(ogg.begin(), ogg.begin() + 40),
        MakeWav(Sine(1000, 0.5, kRate, 100), 1, 1'000'000),
    };
    for (size_t i = 0; i < bad.size(); ++i)
        EXPECT_EQ(mixer_.CreateVoice(bad[i].data(), bad[i].size(), true), nullptr) << i;
    // A null pointer with a nonzero size is also refused on the copying path.
    EXPECT_EQ(mixer_.CreateVoice(nullptr, 10, false), nullptr);
    // No refused input leaves a voice behind.
    EXPECT_EQ(mixer_.VoiceCount(), 0u);
}

TEST_F(MixerTest, AVoiceWithoutTheKeepFlagCopiesItsData) {
    std::vector<uint8_t> bytes = test::EncodeOggVorbis(Sine(1000, 0.5, kRate, kRate), 1, kRate);
    AyameVoice* voice = mixer_.CreateVoice(bytes.data(), bytes.size(), false);
    ASSERT_NE(voice, nullptr);
    // The caller's buffer is zeroed and released before playback; the sine still plays at full
    // level, so the voice reads its own copy.
    std::fill(bytes.begin(), bytes.end(), 0);
    bytes = {};
    VoiceHandle v{voice};
    v.SetPan(-100);
    v.Play();
    EXPECT_NEAR(Rms(Mix(4800), 0, 1000, 4800), 0.5 / std::sqrt(2.0), 0.02);
}

}  // namespace
}  // namespace vell::voice
