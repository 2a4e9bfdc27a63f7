/*
 * Reads a text file of timed input events into a list sorted by frame, then feeds them to a
 * scripted input source as frames advance. Load strips everything after '#' on each line, parses
 * the frame number, and passes the remaining words to ParseEvent. ParseEvent maps key, mouse and
 * pad words to an Event, looking names up in the engine's constant tables. Apply moves the cursor
 * next_ forward over the sorted list, so it must be called with rising frame numbers. Load appends
 * to events_ and does not clear it.
 */
#include "input_replay.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <fstream>
#include <sstream>

#include "host/script_api/input_constants.h"
#include "host/text.h"

namespace {

using Kind = InputReplay::Kind;
using Event = InputReplay::Event;

// Pad constants below 4 are the four directions; from 4 on they are buttons, numbered from 0 after
// subtracting this base, so entry 6 becomes button 2.
constexpr int32_t kPadButtonBase = 4;
// This is the positive end of a signed 16-bit axis; the negative end is -kAxisEnd - 1, which is
// -32768.
constexpr int32_t kAxisEnd = 32767;

// Succeeds only when from_chars consumes the whole word and the value lies in [min, max]. So "12x"
// fails because `at` stops before the end, and an empty word or a leading '+' fails to parse.
bool ParseInt(const std::string& word, int64_t min, int64_t max, int64_t& out) {
    const char* end = word.data() + word.size();
    const auto [at, failure] = std::from_chars(word.data(), end, out);
    return failure == std::errc() && at == end && out >= min && out <= max;
}

// The range check runs in 64 bits before narrowing, so the cast cannot truncate when min and max
// fit in int32.
bool ParseInt32(const std::string& word, int64_t min, int64_t max, int32_t& out) {
    int64_t value = 0;
    if (!ParseInt(word, min, max, value)) return false;
    out = static_cast<int32_t>(value);
    return true;
}

// "down" 1, "up" 0, anything else -1.
int32_t Direction(const std::string& word) { return word == "down" ? 1 : word == "up" ? 0 : -1; }

// Callers treat a negative result as an unknown name.
int32_t Named(std::span<const brelt::ScriptConstant> constants, const std::string& name) {
    return static_cast<int32_t>(brelt::FindConstant(constants, brelt::FromUtf8(name)));
}

// A pad's button or direction: directions move the axis they lie on to its
// end (down) or back to the centre (up).
bool ParsePadEntry(const std::string& name, int32_t down, Event& event) {
    const int32_t entry = Named(brelt::PadConstants(), name);
    if (entry < 0) return false;
    if (entry >= kPadButtonBase) {
        event.kind = Kind::PadButton;
        event.b = down;
        event.c = entry - kPadButtonBase;
        return true;
    }
    // Entries 0-3: left, up, right, down.
    event.kind = Kind::PadAxis;
    // Left (0) and right (2) drive axis 0; up (1) and down (3) drive axis 1.
    event.b = entry % 2;
    // Pressing left or up moves the axis to -32768, and pressing right or down moves it to 32767.
    // Releasing any direction returns its axis to 0. For example, "pad 0 down left" gives entry 0,
    // so b = 0 and c = -32768.
    event.c = down ? (entry < 2 ? -kAxisEnd - 1 : kAxisEnd) : 0;
    return true;
}

// The words after the frame number; a reason when they are not an event.
const char* ParseEvent(const std::vector<std::string>& w, Event& event) {
    // w is never empty here, because Load rejects lines with nothing after the frame number.
    const size_t n = w.size();
    if (w[0] == "key") {
        if (n != 3 || Direction(w[1]) < 0) return "expected: key down|up KEY_NAME";
        // The whole-struct assignment keeps the frame and resets every other field: a is the key
        // constant, and b is 1 for down or 0 for up.
        event = {event.frame, Kind::Key, Named(brelt::KeyConstants(), w[2]), Direction(w[1]), 0};
        return event.a < 0 ? "unknown key name" : nullptr;
    }
    // The move and wheel forms are tested before the general mouse branch, which would otherwise
    // reject them as button lines.
    if (w[0] == "mouse" && n == 4 && w[1] == "move") {
        event.kind = Kind::MouseMove;
        return ParseInt32(w[2], INT32_MIN, INT32_MAX, event.a) && ParseInt32(w[3], INT32_MIN, INT32_MAX, event.b)
                   ? nullptr
                   : "expected: mouse move X Y";
    }
    if (w[0] == "mouse" && n == 3 && w[1] == "wheel") {
        event.kind = Kind::Wheel;
        return ParseInt32(w[2], INT32_MIN, INT32_MAX, event.a) ? nullptr : "expected: mouse wheel DELTA";
    }
    if (w[0] == "mouse") {
        if (n != 3 || Direction(w[1]) < 0)
            return "expected: mouse move X Y, mouse wheel DELTA or mouse down|up MOUSE_NAME";
        event = {event.frame, Kind::MouseButton, Named(brelt::MouseConstants(), w[2]), Direction(w[1]), 0};
        return event.a < 0 ? "unknown mouse button name" : nullptr;
    }
    if (w[0] == "pad") {
        // The pad number goes into a, and every pad form below keeps it there.
        if (n < 2 || !ParseInt32(w[1], 0, 15, event.a)) return "expected: pad N ... with N from 0 to 15";
        if (n == 3 && (w[2] == "connect" || w[2] == "disconnect")) {
            event.kind = Kind::PadConnect;
            // The comparison converts to 1 for connect and 0 for disconnect.
            event.b = w[2] == "connect";
            return nullptr;
        }
        if (n == 5 && w[2] == "axis") {
            event.kind = Kind::PadAxis;
            return ParseInt32(w[3], 0, 1, event.b) && ParseInt32(w[4], INT16_MIN, INT16_MAX, event.c)
                       ? nullptr
                       : "expected: pad N axis 0|1 VALUE with VALUE from -32768 to 32767";
        }
        // The only form left is the four-word "pad N down|up NAME".
        if (n != 4 || Direction(w[2]) < 0)
            return "expected: pad N connect|disconnect, pad N axis 0|1 VALUE or pad N down|up PAD_NAME";
        return ParsePadEntry(w[3], Direction(w[2]), event) ? nullptr : "unknown pad entry name";
    }
    return "unknown event (key, mouse or pad)";
}

}  // namespace

bool InputReplay::Load(const std::string& path, std::string& error) {
    std::ifstream file(path);
    if (!file) {
        error = path + ": cannot be read";
        return false;
    }
    std::string line;
    // lineNumber counts every line read, blank and comment-only lines included, so error messages
    // point at the real file line.
    for (int lineNumber = 1; std::getline(file, line); ++lineNumber) {
        // Editors may begin the file with a UTF-8 byte-order mark.
        if (lineNumber == 1 && line.starts_with("\xEF\xBB\xBF")) line.erase(0, 3);
        // A line that is empty, or holds only a comment or whitespace, yields no frame word and is
        // skipped below.
        const std::string content = line.substr(0, line.find('#'));
        std::istringstream words(content);
        std::string frame;
        if (!(words >> frame)) continue;
        std::vector<std::string> rest;
        for (std::string word; words >> word;) rest.push_back(word);
        Event event;
        int64_t number = 0;
        const char* reason = nullptr;
        // Frame numbers are 1-based; 0, negative or non-numeric words are rejected.
        if (!ParseInt(frame, 1, INT64_MAX, number)) reason = "a line starts with a frame number from 1";
        else if (rest.empty()) reason = "an event follows the frame number";
        else {
            event.frame = static_cast<uint64_t>(number);
            reason = ParseEvent(rest, event);
        }
        if (reason) {
            error = path + ":" + std::to_string(lineNumber) + ": " + reason;
            return false;
        }
        events_.push_back(event);
    }
    // Lines need not come in frame order; within a frame, file order holds.
    std::stable_sort(events_.begin(), events_.end(),
                     [](const Event& x, const Event& y) { return x.frame < y.frame; });
    return true;
}

void InputReplay::Apply(uint64_t frame, vell::ScriptedInputSource& source) {
    // next_ only moves forward, so each event is applied at most once. A call with an earlier
    // frame than before applies nothing. Events for frames that were skipped are applied on the
    // first later call, in sorted order.
    for (; next_ < events_.size() && events_[next_].frame <= frame; ++next_) {
        const Event& e = events_[next_];
        switch (e.kind) {
        case Kind::Key: source.SetKey(static_cast<uint32_t>(e.a), e.b != 0); break;
        case Kind::MouseMove: source.SetCursor({e.a, e.b}); break;
        case Kind::MouseButton: source.SetMouseButton(static_cast<uint32_t>(e.a), e.b != 0); break;
        case Kind::Wheel: source.TurnWheel(e.a); break;
        case Kind::PadConnect: source.SetJoystickConnected(e.a, e.b != 0); break;
        // Axis values were range-checked to int16 when parsed, or set to one of the ends by
        // ParsePadEntry, so this cast keeps them exact.
        case Kind::PadAxis: source.SetJoystickAxis(e.a, static_cast<uint32_t>(e.b), static_cast<int16_t>(e.c)); break;
        case Kind::PadButton: source.SetJoystickButton(e.a, static_cast<uint32_t>(e.c), e.b != 0); break;
        }
    }
}
