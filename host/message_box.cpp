/*
 * Shows modal SDL message boxes. Text goes to standard error instead when boxes are disabled, when
 * the video driver is offscreen or dummy, or when SDL fails to show a box. Each of these cases
 * reports the box as answered OK.
 */
#include "host/message_box.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "host/text.h"

namespace brelt {

namespace {

bool g_enabled = true;

// Offscreen and dummy video have no screen for a box; asking SDL would fall
// back to X11 and could block on a display nobody watches.
bool DisplayCanShowBoxes() {
    const char* driver = SDL_GetCurrentVideoDriver();
    // Before SDL video starts there is no current driver, so the driver requested through the
    // environment is checked instead.
    if (!driver) driver = SDL_getenv("SDL_VIDEODRIVER");
    return !(driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0));
}

void WriteToStandardError(std::u16string_view text, std::u16string_view caption) {
    std::fprintf(stderr, "[%s] %s\n", ToUtf8(caption).c_str(), ToUtf8(text).c_str());
    std::fflush(stderr);
}

}  // namespace

void SetMessageBoxesEnabled(bool enabled) { g_enabled = enabled; }

bool MessageBoxesAvailable() { return g_enabled && DisplayCanShowBoxes(); }

bool ShowMessageBox(SDL_Window* owner, std::u16string_view text, std::u16string_view caption,
                    MessageButtons buttons) {
    if (!MessageBoxesAvailable()) {
        WriteToStandardError(text, caption);
        return true;
    }
    const std::string message = ToUtf8(text);
    const std::string title = ToUtf8(caption);
    constexpr int kOk = 1;
    constexpr int kCancel = 0;
    const SDL_MessageBoxButtonData choices[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, kOk, "OK"},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, kCancel, "Cancel"},
    };
    SDL_MessageBoxData data{};
    data.flags = SDL_MESSAGEBOX_INFORMATION;
    data.window = owner;
    data.title = title.c_str();
    data.message = message.c_str();
    // MessageButtons::Ok shows only the first choice; OkCancel adds Cancel, which the Escape key
    // selects.
    data.numbuttons = buttons == MessageButtons::OkCancel ? 2 : 1;
    data.buttons = choices;
    int answer = kOk;
    // answer starts as kOk, and a box that fails to show is handled like the disabled case.
    if (SDL_ShowMessageBox(&data, &answer) != 0) {
        WriteToStandardError(text, caption);
        return true;
    }
    return answer == kOk;
}

}  // namespace brelt
