#pragma once

#include <string_view>

struct SDL_Window;

namespace brelt {

enum class MessageButtons { Ok, OkCancel };

// Shows a modal box and reports whether it was answered OK. When no box can
// be shown (no display, no dialog helper) or boxes are turned off, the text
// goes to standard error and counts as answered OK.
bool ShowMessageBox(SDL_Window* owner, std::u16string_view text, std::u16string_view caption,
                    MessageButtons buttons = MessageButtons::Ok);

// Whether a box would really be shown (else its text goes to standard error).
bool MessageBoxesAvailable();

// Headless runs never open a box: under X11 one blocks until answered.
void SetMessageBoxesEnabled(bool enabled);

}  // namespace brelt
