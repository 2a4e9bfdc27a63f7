// Host figures, headless: start-up to the first presented frame, and the
// host's own cost per frame with a script that only suspends, unpaced.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/game.h"
#include "host/message_box.h"

namespace {

using Clock = std::chrono::steady_clock;

// Writes UTF-16LE with a byte-order mark: FF FE, then the low and high byte of each code unit. For
// example, u'w' (0x0077) becomes 77 00.
void WriteScript(const std::string& path, const std::u16string& text) {
    std::string bytes("\xFF\xFE", 2);
    for (char16_t c : text) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    std::ofstream(path, std::ios::binary) << bytes;
}

class FirstFrame : public brelt::FrameObserver {
public:
    Clock::time_point presented;
    // Stamps the moment of the first presented frame and returns false, so the run ends there.
    bool OnFramePresented(brelt::Host&, uint64_t, double, double) override {
        presented = Clock::now();
        return false;
    }
};

class FrameCounter : public brelt::FrameObserver {
public:
    explicit FrameCounter(uint64_t frames) : frames_(frames) {}
    double scriptMs = 0;
    bool OnFramePresented(brelt::Host&, uint64_t index, double, double script) override {
        scriptMs += script;
        // Indexes start at 0. With frames_ = 200000, this returns false on index 199999, the
        // 200000th frame.
        return index + 1 < frames_;
    }

private:
    uint64_t frames_;
};

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    // For an even count this picks the upper middle value. With 15 runs it picks index 7, the true
    // median.
    return values[values.size() / 2];
}

}  // namespace

int main() {
    // Video and audio go to SDL's offscreen and dummy drivers, so no window or sound device is
    // needed.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    brelt::SetMessageBoxesEnabled(false);
    char pattern[] = "/tmp/mosk-bench-XXXXXX";
    // mkdtemp replaces the XXXXXX in place. The directory is removed at the end.
    const std::string dir = mkdtemp(pattern);
    if (chdir(dir.c_str()) != 0) return 1;
    // The script only suspends forever, so frame time is almost entirely the host's own cost.
    WriteScript("start.nut", u"while (true) suspend();\n");

    std::vector<double> startup;
    for (int run = 0; run < 15; ++run) {
        FirstFrame observer;
        brelt::RunOptions options;
        options.unpaced = true;
        options.observer = &observer;
        const Clock::time_point start = Clock::now();
        brelt::RunGame(options);
        // Start-up is measured from just before RunGame to the observer's timestamp, not to when
        // RunGame returns.
        startup.push_back(std::chrono::duration<double, std::milli>(observer.presented - start).count());
    }
    std::printf("start-up to first presented frame: median %.2f ms, min %.2f ms, max %.2f ms (15 runs)\n",
                Median(startup), *std::min_element(startup.begin(), startup.end()),
                *std::max_element(startup.begin(), startup.end()));

    constexpr uint64_t kFrames = 200000;
    FrameCounter counter(kFrames);
    brelt::RunOptions options;
    options.unpaced = true;
    options.observer = &counter;
    const Clock::time_point start = Clock::now();
    brelt::RunGame(options);
    const double totalMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    // Both figures divide by the frame count. For example, 2000 ms over 200000 frames is 10 us per
    // frame.
    std::printf("empty script, unpaced: %.3f us per frame in all, %.3f us of it in the script step (%llu frames)\n",
                totalMs * 1000.0 / kFrames, counter.scriptMs * 1000.0 / kFrames,
                static_cast<unsigned long long>(kFrames));
    std::filesystem::remove_all(dir);
    return 0;
}
