#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "input/scripted_input_source.h"

// Timed input events read from a text file (docs/runner-input.md) and fed,
// frame by frame, to the input source the game's devices read.
class InputReplay {
public:
    // False with a message naming the file and line when the file cannot be
    // read or a line is not an event.
    bool Load(const std::string& path, std::string& error);
    // Applies the events of frame `frame` (from 1), in file order.
    void Apply(uint64_t frame, vell::ScriptedInputSource& source);

    enum class Kind { Key, MouseMove, MouseButton, Wheel, PadConnect, PadAxis, PadButton };

    struct Event {
        uint64_t frame = 0;
        Kind kind = Kind::Key;
        // Key index, mouse button, wheel delta, x, or pad number.
        int32_t a = 0;
        // Down (1) or up (0), connected (1) or not, y, or a pad's axis.
        int32_t b = 0;
        // A pad's axis value or button (0-11).
        int32_t c = 0;
    };

private:
    std::vector<Event> events_;
    size_t next_ = 0;
};
