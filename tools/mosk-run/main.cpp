// mosk-run: runs a game folder as mosk would if it stood there, for game
// makers and end-to-end tests: frame limits, headless runs, statistics.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "host/game.h"
#include "host/host.h"
#include "host/message_box.h"
#include "host/text.h"
#include "input_replay.h"
#include "png_writer.h"

namespace {

// Exit status 0 covers both an ended and a stopped run. Status 2 also covers bad arguments and
// failed screenshot writes.
constexpr int kExitOk = 0;
constexpr int kExitScriptError = 1;
constexpr int kExitStartupFailed = 2;

// The path fields point into argv, or later into strings owned by main. frames = 0 means no frame
// limit.
struct Options {
    const char* gameDir = nullptr;
    const char* script = nullptr;
    uint64_t frames = 0;
    bool unpaced = false;
    bool headless = false;
    bool stats = false;
    const char* screenshot = nullptr;
    uint64_t screenshotEvery = 0;
    const char* screenshotDir = nullptr;
    const char* input = nullptr;
};

void Usage() {
    std::fputs(
        "usage: mosk-run [options] GAME_DIR [script]\n"
        "  --frames N              stop after N frames\n"
        "  --unpaced               run frames as fast as they come\n"
        "  --headless              offscreen video, dummy audio (or SDL_AUDIODRIVER's),\n"
        "                          message texts to stderr\n"
        "  --screenshot FILE       PNG of the back buffer after the last frame\n"
        "  --screenshot-every K DIR  PNG of every K-th frame into DIR\n"
        "  --stats                 frame and script time per frame (min/median/max)\n"
        "  --input FILE            replay the timed input events in FILE (docs/runner-input.md)\n",
        stderr);
}

// Accepts only a decimal count above 0. The '-' test is needed because strtoull accepts a sign and
// would turn "-1" into a huge value.
bool ParseCount(const char* text, uint64_t& out) {
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text, &end, 10);
    if (!*text || *end || text[0] == '-' || value == 0) return false;
    out = value;
    return true;
}

// A value-taking flag consumes the next argument only when one exists. Otherwise it falls through
// to the "--" branch and fails; for example, a trailing "--frames" returns false. One or two
// positional arguments are allowed: the game folder, then an optional script.
bool Parse(int argc, char** argv, Options& options) {
    std::vector<const char*> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--frames" && hasValue) {
            if (!ParseCount(argv[++i], options.frames)) return false;
        } else if (arg == "--unpaced") {
            options.unpaced = true;
        } else if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--stats") {
            options.stats = true;
        } else if (arg == "--screenshot" && hasValue) {
            options.screenshot = argv[++i];
        } else if (arg == "--input" && hasValue) {
            options.input = argv[++i];
        } else if (arg == "--screenshot-every" && i + 2 < argc) {
            if (!ParseCount(argv[++i], options.screenshotEvery)) return false;
            options.screenshotDir = argv[++i];
        } else if (arg.starts_with("--")) {
            return false;
        } else {
            positional.push_back(argv[i]);
        }
    }
    if (positional.empty() || positional.size() > 2) return false;
    options.gameDir = positional[0];
    if (positional.size() == 2) options.script = positional[1];
    return true;
}

struct Series {
    std::vector<double> values;
    // Sorts in place; with an even count the median is the upper middle value, so for 4 values it
    // is index 2.
    void Print(const char* name) {
        if (values.empty()) return;
        std::sort(values.begin(), values.end());
        std::printf("%s ms: min %.3f median %.3f max %.3f\n", name, values.front(), values[values.size() / 2],
                    values.back());
    }
};

// Connects the host's frame loop to the input replay, periodic and final screenshots, and timing
// statistics. It owns the scripted input source that the replay writes into.
class RunnerObserver : public brelt::FrameObserver {
public:
    RunnerObserver(const Options& options, InputReplay* replay) : options_(options), replay_(replay) {
        if (options.stats && options.frames) {
            // Reserving space up front avoids reallocating during timed frames when the frame
            // count is known.
            frameTimes_.values.reserve(options.frames);
            scriptTimes_.values.reserve(options.frames);
        }
    }

    // The replay's window has focus throughout, and its events of a frame
    // arrive before that frame's script step.
    void OnFrameBegin(brelt::Host& host, uint64_t index) override {
        if (!replay_) return;
        input_.SetActiveWindow(host.window.GetHandle());
        // Host frame indices start at 0 and replay frames start at 1, so index 0 applies the
        // events of frame 1.
        replay_->Apply(index + 1, input_);
    }

    vell::ScriptedInputSource& Input() { return input_; }

    bool OnFramePresented(brelt::Host& host, uint64_t index, double frameMs, double scriptMs) override {
        // Parse sets screenshotDir only together with a nonzero screenshotEvery, so the modulo
        // never divides by zero. With K = 10, frames 10, 20 and so on are saved.
        if (options_.screenshotDir && (index + 1) % options_.screenshotEvery == 0) {
            char name[64];
            // The frame number is zero-padded to six digits: frame 7 becomes "/frame-000007.png",
            // and the leading slash joins it to the directory.
            std::snprintf(name, sizeof name, "/frame-%06llu.png", static_cast<unsigned long long>(index + 1));
            Screenshot(host, options_.screenshotDir + std::string(name));
        }
        if (options_.stats) {
            frameTimes_.values.push_back(frameMs);
            scriptTimes_.values.push_back(scriptMs);
        }
        ++frames_;
        // Returning false stops the loop. With --frames 3, index 2 returns false after the third
        // frame is presented.
        return options_.frames == 0 || index + 1 < options_.frames;
    }

    void OnLoopEnded(brelt::Host& host) override {
        // The final screenshot is taken only if at least one frame was presented.
        if (options_.screenshot && frames_ > 0) Screenshot(host, options_.screenshot);
    }

    bool Failed() const { return failed_; }

    void PrintStats() {
        if (!options_.stats) return;
        std::printf("frames: %llu\n", static_cast<unsigned long long>(frames_));
        frameTimes_.Print("frame");
        scriptTimes_.Print("script");
    }

private:
    // A missing renderer or screenshot leaves the image null, which WritePng reports as failure.
    // Any failure sets failed_, which turns an otherwise normal end into exit status 2.
    void Screenshot(brelt::Host& host, const std::string& path) {
        vell::IRenderer* renderer = host.graphics.GetRenderer();
        auto image = vell::Ref<vell::IImageBuffer>::Adopt(renderer ? renderer->CreateScreenshot() : nullptr);
        if (WritePng(path, image.Get())) return;
        std::fprintf(stderr, "mosk-run: cannot write the screenshot %s\n", path.c_str());
        failed_ = true;
    }

    // This is a reference to main's Options, which outlives the observer.
    const Options& options_;
    InputReplay* replay_;
    vell::ScriptedInputSource input_;
    bool failed_ = false;
    Series frameTimes_;
    Series scriptTimes_;
    uint64_t frames_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    // Takes the locale from the environment.
    std::setlocale(LC_ALL, "");
    Options options;
    if (!Parse(argc, argv, options)) {
        Usage();
        return kExitStartupFailed;
    }
    if (options.headless) {
        // The video driver is always overridden; the audio driver passes 0 so an existing choice
        // is kept.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        // A driver already chosen stays: the disk driver records the mix, and
        // unlike dummy it opens more than one device.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        // Turns off message boxes, so message texts go to stderr as the usage text says.
        brelt::SetMessageBoxesEnabled(false);
    }
    // Input and output paths are taken from where the runner was started.
    InputReplay replay;
    if (options.input) {
        std::string error;
        if (!replay.Load(options.input, error)) {
            std::fprintf(stderr, "mosk-run: %s\n", error.c_str());
            return kExitStartupFailed;
        }
    }
    // Output paths are made absolute before chdir, because relative ones would otherwise resolve
    // inside the game folder. These strings live until main returns, because options points into
    // them.
    std::string screenshot = options.screenshot ? std::filesystem::absolute(options.screenshot).string() : "";
    std::string screenshotDir = options.screenshotDir ? std::filesystem::absolute(options.screenshotDir).string() : "";
    if (options.screenshot) options.screenshot = screenshot.c_str();
    if (options.screenshotDir) options.screenshotDir = screenshotDir.c_str();
    // The game runs from inside its own folder.
    if (chdir(options.gameDir) != 0) {
        std::fprintf(stderr, "mosk-run: cannot enter %s: %s\n", options.gameDir, std::strerror(errno));
        return kExitStartupFailed;
    }
    // The replay is passed only with --input; otherwise OnFrameBegin returns at once.
    RunnerObserver observer(options, options.input ? &replay : nullptr);
    // Devices keep the source that was current when they were made, so the
    // scripted one is in place before the game starts.
    if (options.input) vell::SetInputSource(&observer.Input());
    brelt::RunOptions run;
    if (options.script) run.scriptName = brelt::FromUtf8(options.script);
    run.unpaced = options.unpaced;
    run.observer = &observer;
    const brelt::RunOutcome outcome = brelt::RunGame(run);
    // Cleared once the run is over, while the observer that owns the source still exists.
    vell::SetInputSource(nullptr);
    observer.PrintStats();
    switch (outcome) {
    case brelt::RunOutcome::Ended:
    // A failed screenshot makes a run that ended normally exit with status 2.
    case brelt::RunOutcome::Stopped: return observer.Failed() ? kExitStartupFailed : kExitOk;
    case brelt::RunOutcome::ScriptError: return kExitScriptError;
    case brelt::RunOutcome::StartupFailed: return kExitStartupFailed;
    }
    // Reached only for an outcome value outside the listed cases.
    return kExitStartupFailed;
}
