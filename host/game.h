#pragma once

#include <cstdint>
#include <string>

namespace brelt {

struct Host;

// Watches a run from outside (the runner's frame limit, screenshots, stats).
class FrameObserver {
public:
    virtual ~FrameObserver() = default;
    // Before the script's step of frame `index` (from 0), after the window's
    // messages were handled: where the runner's scripted input arrives.
    virtual void OnFrameBegin(Host&, uint64_t /*index*/) {}
    // After the frame `index` (from 0) was drawn and presented; false stops the run.
    virtual bool OnFramePresented(Host& host, uint64_t index, double frameMs, double scriptMs) = 0;
    // After the loop, before anything is shut down; the back buffer still
    // holds the last frame.
    virtual void OnLoopEnded(Host&) {}
};

struct RunOptions {
    std::u16string scriptName = u"start.nut";
    // Skips the frame-rate controller's wait, whatever the script sets.
    bool unpaced = false;
    FrameObserver* observer = nullptr;
};

enum class RunOutcome {
    // The script returned, asked to end, or the window was closed.
    Ended,
    // The observer stopped the run.
    Stopped,
    // A script error (unreadable script, compile or runtime error) ended it.
    ScriptError,
    // The window or an engine context could not be made.
    StartupFailed,
};

// Runs the game in the current directory: configuration, host, script
// machine, frame loop, shutdown.
RunOutcome RunGame(const RunOptions& options);

}  // namespace brelt
