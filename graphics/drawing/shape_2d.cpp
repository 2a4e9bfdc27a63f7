/*
 * Turns shape requests into primitives in a ShapeBatch: filled shapes become triangles of three
 * coloured vertices, and outlines become segments of two. Rectangles and triangles use fixed
 * corner lists. Circles and rect-bounded ellipses reduce to the centre-and-radii ellipse, whose
 * rim comes from ComputeEllipsePoints. Each compound shape checks IsValid once before appending,
 * so an uninitialised batch makes it return false with nothing added. The two factories build the
 * fixed-function subclasses.
 */
#include "graphics/drawing/shape_2d.h"

#include "graphics/drawing/geometry_2d.h"

namespace vell {

namespace {

using Point = Point2D<int32_t>;

bool AppendTriangle(ShapeBatch& shapes, const Point& a, const Point& b, const Point& c, const Color& color) {
    // All three vertices take the same colour; ColoredVertexAt turns the integer point into floats
    // at z 1.
    const ColoredVertex vertices[3] = {ColoredVertexAt(a, color), ColoredVertexAt(b, color),
                                       ColoredVertexAt(c, color)};
    return shapes.Append(vertices);
}

bool AppendLine(ShapeBatch& shapes, const Point& a, const Point& b, const Color& color) {
    const ColoredVertex vertices[2] = {ColoredVertexAt(a, color), ColoredVertexAt(b, color)};
    return shapes.Append(vertices);
}

}  // namespace

bool FillShape2D::DrawTriangle(const Point& a, const Point& b, const Point& c, const Color& color) {
    // There is no IsValid check here, because the result is Append's own, which is false for an
    // invalid batch.
    return AppendTriangle(shapes_, a, b, c, color);
}

bool FillShape2D::DrawRect(const Rect2D<int32_t>& r, const Color& color) {
    if (!IsValid()) return false;
    // Two triangles split the rectangle along its top-left to bottom-right diagonal, sharing those
    // two corners.
    AppendTriangle(shapes_, {r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, color);
    AppendTriangle(shapes_, {r.left, r.top}, {r.right, r.bottom}, {r.left, r.bottom}, color);
    return true;
}

bool FillShape2D::DrawCircle(const Point& centre, uint32_t radius, const Color& color) {
    return DrawEllipse(centre, radius, radius, color);
}

bool FillShape2D::DrawEllipse(const Rect2D<int32_t>& rect, const Color& color) {
    // e.g. a rect from (0,0) to (100,50) gives centre (50,25) with radii 50 and 25.
    const EllipseOfRect e = EllipseFromRect(rect);
    return DrawEllipse(e.centre, e.radiusX, e.radiusY, color);
}

bool FillShape2D::DrawEllipse(const Point& centre, uint32_t radiusX, uint32_t radiusY, const Color& color) {
    // The check comes first so that an invalid batch does not pay for computing the rim points.
    if (!IsValid()) return false;
    EllipsePoints p;
    ComputeEllipsePoints(centre, radiusX, radiusY, &p);
    // A fan of 359 triangles; the last one, back to degree 0, spans two degrees.
    for (uint32_t k = 0; k + 1 < kEllipsePoints; ++k) AppendTriangle(shapes_, centre, p[k], p[k + 1], color);
    AppendTriangle(shapes_, centre, p[kEllipsePoints - 1], p[0], color);
    return true;
}

bool LineShape2D::DrawLine(const Point& a, const Point& b, const Color& color) {
    // Like the fill DrawTriangle, this relies on Append to refuse an invalid batch, so its result
    // is the single append's.
    return AppendLine(shapes_, a, b, color);
}

bool LineShape2D::DrawLines(const Point* points, uint32_t count, const Color& color) {
    // At least two points are needed for one segment. A strip of n points gives n-1 segments; e.g.
    // 4 points give 3.
    if (!IsValid() || !points || count <= 1) return false;
    for (uint32_t i = 0; i + 1 < count; ++i) AppendLine(shapes_, points[i], points[i + 1], color);
    return true;
}

bool LineShape2D::DrawPolygon(const Point* points, uint32_t count, const Color& color) {
    if (!DrawLines(points, count, color)) return false;
    // DrawLines has already rejected a null array or fewer than two points, so both ends exist
    // here. This closing segment makes n points give n edges.
    AppendLine(shapes_, points[0], points[count - 1], color);
    return true;
}

bool LineShape2D::DrawTriangle(const Point& a, const Point& b, const Point& c, const Color& color) {
    if (!IsValid()) return false;
    // Three separate segments, so each corner is the end of two of them.
    AppendLine(shapes_, a, b, color);
    AppendLine(shapes_, b, c, color);
    AppendLine(shapes_, c, a, color);
    return true;
}

bool LineShape2D::DrawRect(const Rect2D<int32_t>& r, const Color& color) {
    if (!IsValid()) return false;
    // Top and bottom edges come first, then left and right; the corners are shared ends of
    // separate segments, not a joined strip.
    AppendLine(shapes_, {r.left, r.top}, {r.right, r.top}, color);
    AppendLine(shapes_, {r.left, r.bottom}, {r.right, r.bottom}, color);
    AppendLine(shapes_, {r.left, r.top}, {r.left, r.bottom}, color);
    AppendLine(shapes_, {r.right, r.top}, {r.right, r.bottom}, color);
    return true;
}

bool LineShape2D::DrawCircle(const Point& centre, uint32_t radius, const Color& color) {
    return DrawEllipse(centre, radius, radius, color);
}

bool LineShape2D::DrawEllipse(const Rect2D<int32_t>& rect, const Color& color) {
    const EllipseOfRect e = EllipseFromRect(rect);
    return DrawEllipse(e.centre, e.radiusX, e.radiusY, color);
}

bool LineShape2D::DrawEllipse(const Point& centre, uint32_t radiusX, uint32_t radiusY, const Color& color) {
    if (!IsValid()) return false;
    EllipsePoints p;
    ComputeEllipsePoints(centre, radiusX, radiusY, &p);
    // 358 segments join neighbouring degree points; the one after the loop closes the ring from
    // degree 358 back to degree 0.
    for (uint32_t k = 0; k + 1 < kEllipsePoints; ++k) AppendLine(shapes_, p[k], p[k + 1], color);
    AppendLine(shapes_, p[kEllipsePoints - 1], p[0], color);
    return true;
}

IFillShape2D* CreateFillShape2D(IRenderer* renderer) {
    // Both factories build the fixed-function variants, whose Render draws from memory through the
    // device instead of through the renderer's stream.
    return CreateInitialized<FillShapeFixed2D, IFillShape2D>(renderer);
}

ILineShape2D* CreateLineShape2D(IRenderer* renderer) {
    return CreateInitialized<LineShapeFixed2D, ILineShape2D>(renderer);
}

}  // namespace vell
