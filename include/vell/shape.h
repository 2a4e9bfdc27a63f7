#pragma once

#include <cstdint>

#include "vell/api.h"
#include "vell/types.h"

namespace vell {

class IRenderer;

// Filled triangles, rectangles, circles and ellipses in vertex colour,
// batched until Render.
class IFillShape2D {
public:
    virtual ~IFillShape2D() = default;
    virtual int32_t AddRef() = 0;
    virtual int32_t Release() = 0;

    virtual bool DrawTriangle(const Point2D<int32_t>& a, const Point2D<int32_t>& b, const Point2D<int32_t>& c,
                              const Color& color) = 0;
    virtual bool DrawRect(const Rect2D<int32_t>& rect, const Color& color) = 0;
    virtual bool DrawCircle(const Point2D<int32_t>& centre, uint32_t radius, const Color& color) = 0;
    virtual bool DrawEllipse(const Point2D<int32_t>& centre, uint32_t radiusX, uint32_t radiusY,
                             const Color& color) = 0;
    virtual bool DrawEllipse(const Rect2D<int32_t>& rect, const Color& color) = 0;
    virtual bool Clear() = 0;
    virtual bool Commit() = 0;
    virtual bool Render() = 0;
};

// Lines and outlines in vertex colour, batched until Render.
class ILineShape2D {
public:
    virtual ~ILineShape2D() = default;
    virtual int32_t AddRef() = 0;
    virtual int32_t Release() = 0;

    // An open chain through the points; fails for fewer than two.
    virtual bool DrawLines(const Point2D<int32_t>* points, uint32_t count, const Color& color) = 0;
    virtual bool DrawLine(const Point2D<int32_t>& a, const Point2D<int32_t>& b, const Color& color) = 0;
    virtual bool DrawTriangle(const Point2D<int32_t>& a, const Point2D<int32_t>& b, const Point2D<int32_t>& c,
                              const Color& color) = 0;
    // The lines lie on the right and bottom coordinates themselves.
    virtual bool DrawRect(const Rect2D<int32_t>& rect, const Color& color) = 0;
    // A closed outline; fails for fewer than two points.
    virtual bool DrawPolygon(const Point2D<int32_t>* points, uint32_t count, const Color& color) = 0;
    virtual bool DrawCircle(const Point2D<int32_t>& centre, uint32_t radius, const Color& color) = 0;
    virtual bool DrawEllipse(const Point2D<int32_t>& centre, uint32_t radiusX, uint32_t radiusY,
                             const Color& color) = 0;
    virtual bool DrawEllipse(const Rect2D<int32_t>& rect, const Color& color) = 0;
    virtual bool Clear() = 0;
    virtual bool Commit() = 0;
    virtual bool Render() = 0;
};

VELL_API IFillShape2D* CreateFillShape2D(IRenderer* renderer);
VELL_API ILineShape2D* CreateLineShape2D(IRenderer* renderer);

}  // namespace vell
