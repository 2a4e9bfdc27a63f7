/*
 * Polls the cursor, three buttons and the wheel into the banks each Update, and registers with the
 * source for the mouse's lifetime. SetPosition moves the cursor and also writes the current bank.
 */
#include "input/mouse.h"

namespace vell {
namespace {
// Entries 0-2 hold the buttons, and entries 3 and 4 stay 0.
enum MouseEntry : uint32_t { kFirstUnused = 3, kSecondUnused = 4, kX = 5, kY = 6, kWheel = 7 };
}  // namespace

Mouse::Mouse(InputSource& source, void* window) : source_(source), window_(window) {
    source_.AddMouse();
    // Wheel turns from before the mouse existed are not reported.
    wheelSerial_ = source_.Wheel().Serial();
}

Mouse::~Mouse() { source_.RemoveMouse(); }

bool Mouse::Update() {
    Bank& bank = Flip();
    Point2D<int32_t> position;
    // A failed read leaves the flipped bank holding the values of two polls ago.
    if (!source_.ReadCursor(window_, position)) return false;

    int32_t wheel = 0;
    const uint32_t serial = source_.Wheel().Serial();
    // A changed serial reports Direction once; with no new wheel event the entry reads 0.
    if (serial != wheelSerial_) {
        wheelSerial_ = serial;
        wheel = source_.Wheel().Direction();
    }
    bank[kX] = position.x;
    bank[kY] = position.y;
    bank[kWheel] = wheel;

    const uint32_t buttons = source_.ReadMouseButtons();
    for (uint32_t b = 0; b < kMouseButtonCount; ++b) bank[b] = (buttons >> b) & 1;
    bank[kFirstUnused] = 0;
    bank[kSecondUnused] = 0;
    return true;
}

void Mouse::SetPosition(const Point2D<int32_t>* position) {
    if (!position) return;
    source_.MoveCursor(window_, *position);
    // So that GetPosition returns the new point before the next Update.
    Current()[kX] = position->x;
    Current()[kY] = position->y;
}

Point2D<int32_t> Mouse::GetPosition() const { return {Current()[kX], Current()[kY]}; }

int32_t Mouse::GetWheel() const { return Current()[kWheel]; }

IMouse* CreateMouse(void* window) {
    InputSource& source = CurrentInputSource();
    if (!window) return new Mouse(source, nullptr);
    return new Mouse2(source, window);
}

}  // namespace vell
