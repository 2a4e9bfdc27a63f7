// Voice backend figures: creating a voice for a three-minute Ogg Vorbis
// track, the memory it holds while playing, and the mixing cost per voice.
#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <vector>

#include "music.h"
#include "ogg_encoder.h"
#include "sound/voice/mixer.h"
#include "sound/voice/voice.h"
#include "test_sounds.h"

namespace {

using Clock = std::chrono::steady_clock;
using vell::voice::Mixer;

constexpr int kTrackRate = 44100;
constexpr int kTrackSeconds = 180;
constexpr int kOutputRate = 48000;
constexpr size_t kBlockFrames = 1024;

// Converts a clock duration to fractional milliseconds.
double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

long ResidentBytes() {
    long pages = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

// blocks is truncated. For 20 s, 20 * 48000 / 1024 = 937.5, which gives 937 blocks, slightly under
// 20 s. The block holds interleaved stereo, two floats per frame.
void MixSeconds(Mixer& mixer, double seconds) {
    std::vector<float> block(kBlockFrames * 2);
    const size_t blocks = static_cast<size_t>(seconds * kOutputRate / kBlockFrames);
    for (size_t b = 0; b < blocks; ++b) mixer.Mix(block.data(), kBlockFrames);
}

// Returns milliseconds of mixing per voice per second of audio. For example, 640 ms for 64 voices
// over 10 s gives 1 ms.
double MixCostPerVoiceSecond(Mixer& mixer, const std::vector<uint8_t>& data, int voices, double seconds) {
    std::vector<AyameVoice*> created;
    for (int i = 0; i < voices; ++i) {
        AyameVoice* v = mixer.CreateVoice(data.data(), data.size(), true);
        // Spreads the pans evenly. For 64 voices this runs from -96 (i = 0) to 93 (i = 63) in
        // steps of 3.
        v->table->setPan(v, static_cast<float>(i * 3 - 96));
        v->table->playLooping(v, -1);
        created.push_back(v);
    }
    const auto start = Clock::now();
    MixSeconds(mixer, seconds);
    const double ms = Milliseconds(Clock::now() - start);
    // Voices are destroyed after the clock stops, so teardown is not counted.
    for (AyameVoice* v : created) v->table->destroy(v);
    return ms / voices / seconds;
}

}  // namespace

int main() {
    std::printf("encoding %d s of stereo music as Ogg Vorbis...\n", kTrackSeconds);
    const std::vector<uint8_t> ogg = vell::test::EncodeOggVorbis(Music(kTrackSeconds, kTrackRate), 2, kTrackRate, 0.4f);
    std::printf("encoded size: %.1f KiB\n", ogg.size() / 1024.0);

    Mixer mixer(kOutputRate);

    // Creation time: best and mean of several runs.
    constexpr int kRuns = 20;
    double best = 1e9, total = 0;
    for (int i = 0; i < kRuns; ++i) {
        const auto start = Clock::now();
        // Only creation is timed; each voice is destroyed at once so runs do not pile up.
        AyameVoice* v = mixer.CreateVoice(ogg.data(), ogg.size(), true);
        const double ms = Milliseconds(Clock::now() - start);
        if (!v) return 1;
        v->table->destroy(v);
        best = std::min(best, ms);
        total += ms;
    }
    std::printf("create voice, 3-minute Ogg: best %.2f ms, mean %.2f ms (target <= 50 ms)\n", best, total / kRuns);

    // Resident memory: the engine's own copy of the encoded data plus the
    // voice while it plays, against the encoded size + 512 KiB.
    malloc_trim(0);
    const long before = ResidentBytes();
    // The copy is made after before is sampled, so its size counts toward the growth, as the limit
    // expects.
    std::vector<uint8_t> copy(ogg);
    AyameVoice* v = mixer.CreateVoice(copy.data(), copy.size(), true);
    v->table->play(v, 0);
    // Mixing for 20 s lets the playing voice reach its working memory before the second sample.
    MixSeconds(mixer, 20.0);
    const long grown = ResidentBytes() - before;
    const long limit = static_cast<long>(ogg.size()) + 512 * 1024;
    std::printf("resident growth while playing (data copy + voice): %.1f KiB, limit %.1f KiB (%s)\n",
                grown / 1024.0, limit / 1024.0, grown <= limit ? "met" : "missed");
    // The voice is destroyed before copy goes out of scope at the end of main.
    v->table->destroy(v);

    const std::vector<uint8_t> wav =
        vell::test::MakeWav(vell::test::Sine(440, 0.2, kTrackRate, kTrackRate, 2), 2, kTrackRate);
    std::printf("mix cost, 64 WAV voices (44.1 kHz stereo, resampled): %.3f ms per voice per second of audio\n",
                MixCostPerVoiceSecond(mixer, wav, 64, 10.0));
    std::printf("mix cost, 64 Ogg voices (decoded while mixing):      %.3f ms per voice per second of audio\n",
                MixCostPerVoiceSecond(mixer, ogg, 64, 5.0));
    return 0;
}
