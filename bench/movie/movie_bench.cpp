// Plays a 10-second 640x480 H.264 + AAC movie (30 pictures a second) as the
// host would: a 60 Hz frame loop copying the current picture into an
// A8R8G8B8 texture-sized buffer. Reports the process CPU time per decoded
// picture, the cost of one copy, and the pictures dropped.
#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "movie/movie_internal.h"
#include "vell/movie.h"
#include "vell/ref.h"

namespace {

// By default this reads process-wide CPU time, so every thread counts. The copy timing below
// passes the thread clock instead.
double CpuSeconds(clockid_t clock = CLOCK_PROCESS_CPUTIME_ID) {
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

std::string MakeMovie() {
    // A movie left in the temp directory by an earlier run is reused rather than encoded again.
    const std::string path = std::filesystem::temp_directory_path() / "vell-movie-bench-640x480.mp4";
    if (std::filesystem::exists(path)) return path;
    const std::string command =
        "ffmpeg -v error -nostdin -y -f lavfi -i testsrc2=size=640x480:rate=30:duration=10 "
        "-f lavfi -i sine=frequency=440:sample_rate=48000:duration=10 "
        "-c:v libx264 -preset medium -crf 23 -pix_fmt yuv420p -c:a aac -b:a 128k " + path;
    // An empty string signals that ffmpeg exited with a non-zero status or could not be run.
    return std::system(command.c_str()) == 0 ? path : std::string();
}

}  // namespace

int main() {
    // The final 0 keeps any SDL_AUDIODRIVER already set in the environment.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const std::string path = MakeMovie();
    if (path.empty()) {
        std::fprintf(stderr, "could not make the movie with ffmpeg\n");
        return 1;
    }
    auto loader = vell::Ref<vell::IMovieLoader>::Adopt(vell::CreateMovieLoader());
    // Widens byte by byte, so only ASCII paths convert correctly.
    const std::u16string path16(path.begin(), path.end());
    auto movie = vell::Ref<vell::IMovie>::Adopt(loader->Load(path16.c_str()));
    if (!movie) {
        std::fprintf(stderr, "could not load %s\n", path.c_str());
        return 1;
    }
    std::vector<uint8_t> texture(size_t(640) * 480 * 4);
    // Rows are 640 * 4 = 2560 bytes, the same as a tightly packed 32-bit texture.
    vell::ImageLock lock{640, 480, 640 * 4, texture.data(), vell::PIXELFORMAT_A8R8G8B8};

    using Clock = std::chrono::steady_clock;
    // 16667 us is about 1/60 s, one host frame.
    const auto frameTime = std::chrono::microseconds(16667);
    const double cpuStart = CpuSeconds();
    const auto wallStart = Clock::now();
    movie->Play();
    double copySeconds = 0.0;
    int copies = 0;
    auto next = Clock::now();
    // The loop stops at the end of the movie or after 15 s of wall time, whichever comes first, so
    // stalled playback cannot hang the benchmark.
    while (movie->GetPosition() < movie->GetDuration() && Clock::now() - wallStart < std::chrono::seconds(15)) {
        const double before = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        // Only copies that return true are timed and counted. The thread clock excludes decoder
        // threads' work.
        if (movie->CopyTo(&lock)) {
            copySeconds += CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - before;
            ++copies;
        }
        // Deadlines advance in fixed steps from the start, so a long iteration is followed by a
        // shorter sleep, or none, and the average rate stays at 60 Hz.
        next += frameTime;
        std::this_thread::sleep_until(next);
    }
    const double cpu = CpuSeconds() - cpuStart;
    const double wall = std::chrono::duration<double>(Clock::now() - wallStart).count();
    const vell::movie::PlaybackStats stats = vell::movie::PlayerOf(movie.Get())->Stats();

    std::printf("movie: %.1f s of 640x480 H.264 + AAC at 30 pictures/s, host loop at 60 Hz\n",
                movie->GetDuration());
    std::printf("  wall time            %.2f s\n", wall);
    std::printf("  pictures decoded     %llu\n", (unsigned long long)stats.decoded);
    std::printf("  pictures shown       %llu\n", (unsigned long long)stats.presented);
    std::printf("  pictures dropped     %llu (superseded before they were shown)\n",
                (unsigned long long)stats.dropped);
    std::printf("  pictures copied      %llu (distinct pictures the host loop received)\n",
                (unsigned long long)stats.delivered);
    std::printf("  process CPU          %.3f s (%.1f%% of one core)\n", cpu, 100.0 * cpu / wall);
    std::printf("  CPU per picture      %.2f ms (decode, convert, sound, delivery)\n",
                stats.decoded ? 1000.0 * cpu / double(stats.decoded) : 0.0);
    std::printf("  CopyTo A8R8G8B8      %.1f us per call (%d calls)\n",
                copies ? 1e6 * copySeconds / copies : 0.0, copies);
    return 0;
}
