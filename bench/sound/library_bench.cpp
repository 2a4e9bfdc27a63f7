// The whole path a game takes: a sound loaded from memory through VellSound
// (its own copy of the bytes, then a voice of the backend module), played on
// SDL's dummy driver.
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <vector>

#include "music.h"
#include "ogg_encoder.h"
#include "vell/ref.h"
#include "vell/sound.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRate = 44100;
constexpr int kSeconds = 180;

long ResidentBytes() {
    long pages = 0, resident = 0;
    // The second field of statm is the resident page count; multiplying by the page size gives
    // bytes.
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

}  // namespace

int main() {
    // The final 0 keeps any SDL_AUDIODRIVER already set.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const std::vector<uint8_t> ogg = vell::test::EncodeOggVorbis(Music(kSeconds, kRate), 2, kRate, 0.4f);
    std::printf("encoded size: %.1f KiB\n", ogg.size() / 1024.0);

    int window = 0;
    auto device = vell::Ref<vell::ISoundDevice>::Adopt(vell::CreateSoundDevice(&window));
    auto loader = vell::Ref<vell::ISoundLoader>::Adopt(vell::CreateSoundLoader(device.Get()));
    // Only the loader is checked; device is passed to it as created.
    if (!loader) return 1;

    double best = 1e9, total = 0;
    constexpr int kRuns = 10;
    for (int i = 0; i < kRuns; ++i) {
        const auto start = Clock::now();
        // Each timed load includes the loader's copy of the bytes and the voice, and the sound is
        // released at the end of the iteration.
        auto sound = vell::Ref<vell::ISound>::Adopt(loader->Load(ogg.data(), static_cast<uint32_t>(ogg.size())));
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        if (!sound) return 1;
        best = std::min(best, ms);
        total += ms;
    }
    std::printf("ISoundLoader::Load, 3-minute Ogg from memory (copy + voice): best %.2f ms, mean %.2f ms "
                "(target <= 50 ms)\n", best, total / kRuns);

    // Returns freed heap to the system so that memory from the timed runs cannot mask growth.
    malloc_trim(0);
    const long before = ResidentBytes();
    auto sound = vell::Ref<vell::ISound>::Adopt(loader->Load(ogg.data(), static_cast<uint32_t>(ogg.size())));
    sound->Play();
    std::this_thread::sleep_for(std::chrono::seconds(3));
    const long grown = ResidentBytes() - before;
    // The limit is the encoded size plus 512 KiB. For a 2048 KiB file, that is 2560 KiB.
    const long limit = static_cast<long>(ogg.size()) + 512 * 1024;
    std::printf("resident growth after 3 s of playing: %.1f KiB, limit %.1f KiB (%s)\n", grown / 1024.0,
                limit / 1024.0, grown <= limit ? "met" : "missed");
    // Confirms that playback was still running when memory was sampled.
    std::printf("still playing: %d\n", sound->IsPlaying() ? 1 : 0);
    return 0;
}
