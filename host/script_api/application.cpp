/*
 * Registers the script class Application, whose instances carry an empty native object and whose
 * methods act on the current host rather than on the instance. They set and read the window title
 * and the frame-rate controller's target rate. With no current host, the setters do nothing and
 * the getters return an empty title or 0.
 */
#include <SDL.h>

#include <algorithm>
#include <string>

#include "host/host.h"
#include "host/script/native_class.h"
#include "host/script_api/script_classes.h"
#include "host/text.h"

namespace brelt {

namespace {

// Instances hold an empty native object; the functions ignore `this`.
struct ApplicationObject {};

// Only its address is used, as the class's type tag for RegisterNativeClass.
int g_applicationTag;
// The title is read into one buffer of this many UTF-16 units.
constexpr size_t kTitleUnits = 250;

SDL_Window* HostWindow() {
    Host* host = CurrentHost();
    return host ? host->window.GetHandle() : nullptr;
}

SQInteger Construct(HSQUIRRELVM v) {
    AttachNative(v, new ApplicationObject);
    return 0;
}

SQInteger SetTitle(HSQUIRRELVM v) {
    const SQChar* title = nullptr;
    if (!GetStringArgument(v, 2, title)) return ArgumentError(v);
    // Without a window the new title is dropped; the UTF-16 argument goes through ToUtf8 before
    // SDL sees it.
    if (SDL_Window* window = HostWindow()) SDL_SetWindowTitle(window, ToUtf8(title).c_str());
    return 0;
}

SQInteger GetTitle(HSQUIRRELVM v) {
    std::u16string title;
    if (SDL_Window* window = HostWindow()) title = FromUtf8(SDL_GetWindowTitle(window));
    // Cut to kTitleUnits - 1 units, so a 300-unit title comes back as its first 249 and a shorter
    // one unchanged.
    title.resize(std::min(title.size(), kTitleUnits - 1));
    sq_pushstring(v, title.c_str(), static_cast<SQInteger>(title.size()));
    return 1;
}

SQInteger SetFps(HSQUIRRELVM v) {
    SQInteger fps = 0;
    if (!GetIntegerArgument(v, 2, fps)) return ArgumentError(v);
    // Taken as unsigned: a negative rate also ends pacing.
    if (Host* host = CurrentHost()) host->fpsController->SetFps(static_cast<uint32_t>(fps));
    return 0;
}

SQInteger GetFps(HSQUIRRELVM v) {
    Host* host = CurrentHost();
    // 0 when no host is current.
    sq_pushinteger(v, host ? static_cast<SQInteger>(host->fpsController->GetFps()) : 0);
    return 1;
}

constexpr NativeMethod kMethods[] = {
    {u"SetTitle", SetTitle},
    {u"GetTitle", GetTitle},
    {u"SetFPS", SetFps},
    {u"GetFPS", GetFps},
};

}  // namespace

void RegisterApplicationClass(HSQUIRRELVM v) {
    RegisterNativeClass(v, u"Application", &g_applicationTag, Construct, kMethods);
}

}  // namespace brelt
