/*
 * Binds the Shape script class, which draws filled rectangles, circles and ellipses through the
 * shared figure methods. Those methods are bound here to the Shape tag and to each layer's fill
 * batch, and three depth constants are added.
 */
#include "host/script/constants.h"
#include "host/script_api/figure_methods.h"
#include "host/script_api/script_classes.h"

namespace brelt {

namespace {

int g_shapeTag;
// The figure draw templates take the batch as a member pointer, and this one selects each layer's
// fills.
constexpr auto kFills = &DrawLayer::fills;

constexpr NativeMethod kMethods[] = {
    {u"SetColor", SetColorMethod<FigureObject, &g_shapeTag>},
    {u"SetZ", SetZMethod<FigureObject, &g_shapeTag>},
    {u"GetZ", GetZMethod<FigureObject, &g_shapeTag>},
    {u"DrawRect", DrawRectMethod<&g_shapeTag, kFills>},
    {u"DrawCircle", DrawCircleMethod<&g_shapeTag, kFills>},
    {u"DrawEllipse", DrawEllipseMethod<&g_shapeTag, kFills>},
};

// Depths 0, 2 and 4 name the rear, centre and front layers a shape can be drawn at.
constexpr ScriptConstant kDepths[] = {
    {u"SHAPE_Z_REAR", 0},
    {u"SHAPE_Z_CENTER", 2},
    {u"SHAPE_Z_FRONT", 4},
};

}  // namespace

void RegisterShapeClass(HSQUIRRELVM v) {
    RegisterNativeClass(v, u"Shape", &g_shapeTag, ConstructFigure, kMethods);
    RegisterConstants(v, kDepths);
}

}  // namespace brelt
