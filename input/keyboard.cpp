/*
 * Reads the held keys into the banks. Keyboard2 gates an inner keyboard on window focus, and
 * CreateKeyboard puts a NullKeyboard inside it when no keyboard was made.
 */
#include "input/keyboard.h"

namespace vell {

bool Keyboard::Initialize(InputSource& source) {
    source_ = &source;
    return source.HasKeyboard();
}

bool Keyboard::Update() {
    Bank& bank = Flip();
    // On failure the new current bank keeps what it held two polls ago.
    if (!source_->ReadKeys(held_)) return false;
    for (uint32_t i = 0; i < kKeyCount; ++i) bank[i] = held_[i] ? 0x80 : 0;
    return true;
}

bool Keyboard2::Update() {
    if (!source_.IsWindowActive(window_)) {
        // Clear zeroes both banks, so a key still held on refocus reads as pushed.
        inner_->Clear();
        return true;
    }
    return inner_->Update();
}

IKeyboard* CreateKeyboard(void* window) {
    InputSource& source = CurrentInputSource();
    auto keyboard = Ref<IKeyboard>::Adopt(CreateInitialized<Keyboard, IKeyboard>(source));
    if (!window) return keyboard.Detach();
    if (!keyboard) keyboard = Ref<IKeyboard>::Adopt(new NullKeyboard());
    return new Keyboard2(source, window, std::move(keyboard));
}

}  // namespace vell
