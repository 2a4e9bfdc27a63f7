#pragma once

#include "host/script_api/draw_settings.h"

namespace brelt {

// Line and Shape keep only their colour and depth.
struct FigureObject {
    DrawSettings settings;
};

// The figures Line and Shape share, drawn by the layer's drawer kDrawer
// (&DrawLayer::lines or &DrawLayer::fills).
template <int* kTag, auto kDrawer, size_t N, class Draw>
SQInteger DrawFigure(HSQUIRRELVM v, Draw draw) {
    FigureObject* object = GetNative<FigureObject>(v, kTag);
    if (!object) return InstanceError(v);
    std::array<SQInteger, N> a{};
    if (!GetIntegerArguments(v, a)) return ArgumentError(v);
    if (const DrawLayer* layer = object->settings.Layer()) draw(*(layer->*kDrawer), a, object->settings.DeviceColor());
    return 0;
}

template <int* kTag, auto kDrawer>
SQInteger DrawRectMethod(HSQUIRRELVM v) {
    return DrawFigure<kTag, kDrawer, 4>(v, [](auto& drawer, const auto& a, const vell::Color& color) {
        drawer.DrawRect({a[0], a[1], a[2], a[3]}, color);
    });
}

// Radii are taken as unsigned, as the drawers take them.
template <int* kTag, auto kDrawer>
SQInteger DrawCircleMethod(HSQUIRRELVM v) {
    return DrawFigure<kTag, kDrawer, 3>(v, [](auto& drawer, const auto& a, const vell::Color& color) {
        drawer.DrawCircle({a[0], a[1]}, static_cast<uint32_t>(a[2]), color);
    });
}

template <int* kTag, auto kDrawer>
SQInteger DrawEllipseMethod(HSQUIRRELVM v) {
    return DrawFigure<kTag, kDrawer, 4>(v, [](auto& drawer, const auto& a, const vell::Color& color) {
        drawer.DrawEllipse({a[0], a[1]}, static_cast<uint32_t>(a[2]), static_cast<uint32_t>(a[3]), color);
    });
}

inline SQInteger ConstructFigure(HSQUIRRELVM v) {
    AttachNative(v, new FigureObject);
    return 0;
}

}  // namespace brelt
