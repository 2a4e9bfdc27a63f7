/*
 * Registers the script class Line, which draws outlines through the layer's line drawer. DrawLine
 * joins two points, and the shared rectangle, circle and ellipse figures are also offered. Colour
 * and depth come from SetColor and SetZ, and the LINE_Z_* depth constants are registered beside
 * the class.
 */
#include "host/script/constants.h"
#include "host/script_api/figure_methods.h"
#include "host/script_api/script_classes.h"

namespace brelt {

namespace {

int g_lineTag;
constexpr auto kLines = &DrawLayer::lines;

SQInteger DrawLine(HSQUIRRELVM v) {
    return DrawFigure<&g_lineTag, kLines, 4>(v, [](vell::ILineShape2D& lines, const auto& a, const vell::Color& color) {
        // The four integers are x1, y1, x2, y2 in order.
        lines.DrawLine({a[0], a[1]}, {a[2], a[3]}, color);
    });
}

constexpr NativeMethod kMethods[] = {
    {u"SetColor", SetColorMethod<FigureObject, &g_lineTag>},
    {u"SetZ", SetZMethod<FigureObject, &g_lineTag>},
    {u"GetZ", GetZMethod<FigureObject, &g_lineTag>},
    {u"DrawLine", DrawLine},
    {u"DrawRect", DrawRectMethod<&g_lineTag, kLines>},
    {u"DrawCircle", DrawCircleMethod<&g_lineTag, kLines>},
    {u"DrawEllipse", DrawEllipseMethod<&g_lineTag, kLines>},
};

constexpr ScriptConstant kDepths[] = {
    {u"LINE_Z_REAR", 0},
    {u"LINE_Z_CENTER", 2},
    {u"LINE_Z_FRONT", 4},
};

}  // namespace

void RegisterLineClass(HSQUIRRELVM v) {
    RegisterNativeClass(v, u"Line", &g_lineTag, ConstructFigure, kMethods);
    RegisterConstants(v, kDepths);
}

}  // namespace brelt
