/*
 * Runs the game from loading the configuration to shutting SDL down. It initializes SDL video and
 * the host, then starts the script machine and registers its classes. The frame loop then steps
 * the main script once per frame, between the graphics context's begin, end and render calls.
 * Afterwards the script application is cleared and the script shut down before the host. A script
 * error outranks an observer stop in the reported outcome.
 */
#include "host/game.h"

#include <SDL.h>

#include <chrono>

#include "host/host.h"
#include "host/message_box.h"
#include "host/script/script_runtime.h"
#include "host/script_api/script_classes.h"

namespace brelt {

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void ReportStartupFailure() {
    ShowMessageBox(nullptr, u"アプリケーションの初期化に失敗しました。", u"エラー発生");
}

// The frame loop; true when the observer stopped it.
bool RunFrames(Host& host, const RunOptions& options, StepResult& lastStep) {
    for (uint64_t index = 0;; ++index) {
        // frameStart is taken after the wait, so the reported frame time never includes pacing.
        if (!options.unpaced) host.fpsController->Wait();
        const Clock::time_point frameStart = Clock::now();
        // A false return, as after PostQuit, ends the loop as a normal end rather than an observer
        // stop.
        if (!host.window.ProcessMessages()) return false;
        if (options.observer) options.observer->OnFrameBegin(host, index);
        host.graphics.BeginFrame(host.frameBeginHooks);
        const Clock::time_point scriptStart = Clock::now();
        const StepResult step = StepMainScript(options.scriptName.c_str());
        const double scriptMs = MillisecondsSince(scriptStart);
        if (step != STEP_CONTINUE) {
            lastStep = step;
            // The frame is still finished and presented; the quit message
            // ends the loop at the next pump.
            host.window.PostQuit(0);
        }
        host.graphics.EndFrame(host.frameEndHooks);
        host.graphics.RenderFrame();
        if (options.observer && !options.observer->OnFramePresented(host, index, MillisecondsSince(frameStart), scriptMs))
            return true;
    }
}

}  // namespace

RunOutcome RunGame(const RunOptions& options) {
    HostConfig config;
    LoadConfig(config);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        ReportStartupFailure();
        return RunOutcome::StartupFailed;
    }
    RunOutcome outcome = RunOutcome::Ended;
    {
        // The block ends the host's lifetime before SDL_Quit runs.
        Host host;
        if (!InitializeHost(host, config)) {
            ReportStartupFailure();
            // Shutdown still runs after a failed initialize, to release whatever had been made.
            ShutdownHost(host);
            outcome = RunOutcome::StartupFailed;
        } else {
            InitializeScript(&host);
            RegisterScriptClasses(ScriptMachine());
            StepResult lastStep = STEP_CONTINUE;
            const bool stopped = RunFrames(host, options, lastStep);
            if (options.observer) options.observer->OnLoopEnded(host);
            // A script error reported during the run counts even when the last step continued, and
            // it takes precedence over an observer stop.
            const bool scriptFailed = lastStep == STEP_FAILED || ScriptErrorCount() != 0;
            ClearScriptApplication();
            ShutdownScript();
            ShutdownHost(host);
            if (scriptFailed) outcome = RunOutcome::ScriptError;
            else if (stopped) outcome = RunOutcome::Stopped;
        }
    }
    SDL_Quit();
    return outcome;
}

}  // namespace brelt
