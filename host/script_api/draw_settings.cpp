/*
 * Converts the stored 0xAARRGGBB colour to the device's bytes, finds the layer for a depth, and
 * packs four script colour arguments into one word.
 */
#include "host/script_api/draw_settings.h"

#include "host/host.h"

namespace brelt {

vell::Color DrawSettings::DeviceColor() const {
    // Lowest byte first: 0xFF102030 gives 0x30, 0x20, 0x10, 0xFF.
    return {static_cast<uint8_t>(color), static_cast<uint8_t>(color >> 8), static_cast<uint8_t>(color >> 16),
            static_cast<uint8_t>(color >> 24)};
}

const DrawLayer* DrawSettings::Layer() const {
    const GraphicsContext* graphics = CurrentGraphics();
    return graphics && graphics->GetRenderer() ? graphics->GetLayer(z) : nullptr;
}

bool GetColorArguments(HSQUIRRELVM v, uint32_t& color) {
    std::array<SQInteger, 4> argb{};
    if (!GetIntegerArguments(v, argb)) return false;
    color = 0;
    // Each channel shifts in from the right: 255, 16, 32, 48 packs to 0xFF102030, and 256 becomes
    // 0.
    for (SQInteger channel : argb) color = color << 8 | (static_cast<uint32_t>(channel) & 0xFF);
    return true;
}

}  // namespace brelt
