#include "host/host.h"
#include "host/script/native_class.h"
#include "host/script_api/draw_settings.h"
#include "host/script_api/script_classes.h"

namespace brelt {

namespace {

// Instances hold an empty native object; the functions ignore `this` and act
// on the host's one renderer.
struct ScreenObject {};

int g_screenTag;

vell::IRenderer* Renderer() {
    const GraphicsContext* graphics = CurrentGraphics();
    return graphics ? graphics->GetRenderer() : nullptr;
}

SQInteger Construct(HSQUIRRELVM v) {
    AttachNative(v, new ScreenObject);
    return 0;
}

// The size given to the renderer at start-up, whatever the screen mode.
template <int32_t vell::Size2D<int32_t>::*kDimension>
SQInteger GetDimension(HSQUIRRELVM v) {
    const GraphicsContext* graphics = CurrentGraphics();
    sq_pushinteger(v, graphics ? graphics->GetSize().*kDimension : 0);
    return 1;
}

// At once: the frame's batches are drawn after the script's step, so this is
// the background of the frame being built wherever the script calls it.
SQInteger Clear(HSQUIRRELVM v) {
    std::array<SQInteger, 3> rgb{};
    if (!GetIntegerArguments(v, rgb)) return ArgumentError(v);
    const vell::Color color{static_cast<uint8_t>(rgb[2]), static_cast<uint8_t>(rgb[1]), static_cast<uint8_t>(rgb[0]),
                            0xFF};
    if (vell::IRenderer* renderer = Renderer()) renderer->Clear(color);
    return 0;
}

SQInteger IsFullScreen(HSQUIRRELVM v) {
    vell::IRenderer* renderer = Renderer();
    sq_pushinteger(v, renderer && renderer->GetScreenType() == vell::SCREEN_FULL ? 1 : 0);
    return 1;
}

SQInteger SetFullScreen(HSQUIRRELVM v) {
    SQInteger flag = 0;
    if (!GetIntegerArgument(v, 2, flag)) return ArgumentError(v);
    if (GraphicsContext* graphics = CurrentGraphics()) graphics->ChangeScreenMode(flag != 0);
    return 0;
}

constexpr NativeMethod kMethods[] = {
    {u"GetWidth", GetDimension<&vell::Size2D<int32_t>::width>},
    {u"GetHeight", GetDimension<&vell::Size2D<int32_t>::height>},
    {u"Clear", Clear},
    {u"IsFullScreen", IsFullScreen},
    {u"SetFullScreen", SetFullScreen},
};

}  // namespace

void RegisterScreenClass(HSQUIRRELVM v) { RegisterNativeClass(v, u"Screen", &g_screenTag, Construct, kMethods); }

}  // namespace brelt
