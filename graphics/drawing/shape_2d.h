/*
 * Declares the two shape drawers: FillShape2D turns shapes into triangles and LineShape2D into
 * line segments, each gathering them in a ShapeBatch sized for its primitive. Drawing appends to
 * the batch, Clear empties it, Commit forwards to the batch and Render draws what it holds.
 * Initialize must succeed before anything is drawn, since IsValid follows the batch. The Fixed
 * subclasses change only Render, drawing straight from memory with device calls.
 */
#pragma once

#include "core/object/ref_counted.h"
#include "graphics/drawing/shape_batch.h"
#include "vell/shape.h"

namespace vell {

// Renders through the renderer's vertex stream; FillShapeFixed2D replaces Render.
class FillShape2D : public RefCounted<IFillShape2D> {
public:
    bool DrawTriangle(const Point2D<int32_t>& a, const Point2D<int32_t>& b, const Point2D<int32_t>& c,
                      const Color& color) override;
    bool DrawRect(const Rect2D<int32_t>& rect, const Color& color) override;
    bool DrawCircle(const Point2D<int32_t>& centre, uint32_t radius, const Color& color) override;
    bool DrawEllipse(const Point2D<int32_t>& centre, uint32_t radiusX, uint32_t radiusY,
                     const Color& color) override;
    bool DrawEllipse(const Rect2D<int32_t>& rect, const Color& color) override;
    bool Clear() override { return shapes_.Clear(); }
    bool Commit() override { return shapes_.Commit(); }
    // Passes false for drawEmpty, so an empty fill batch still sets the vertex stream but issues
    // no draw call.
    bool Render() override { return shapes_.RenderStream(PRIMITIVE_TRIANGLE_LIST, false); }

    // Forwards to the batch, which finalizes any earlier state first, so calling it again starts
    // from an empty batch.
    bool Initialize(IRenderer* renderer) { return shapes_.Initialize(renderer); }
    void Finalize() { shapes_.Finalize(); }
    bool IsValid() const { return shapes_.IsValid(); }

    const ShapeBatch& GetBatch() const { return shapes_; }

protected:
    // Three vertices per primitive, so the batch counts one triangle for every three vertices
    // stored.
    ShapeBatch shapes_{3};
};

class FillShapeFixed2D final : public FillShape2D {
public:
    // Needs no renderer stream; it returns true without touching the device when no triangle is
    // held.
    bool Render() override { return shapes_.RenderFixed(DevicePrimitive::TRIANGLE_LIST); }
};

// Renders through the renderer's vertex stream; LineShapeFixed2D replaces Render.
class LineShape2D : public RefCounted<ILineShape2D> {
public:
    bool DrawLines(const Point2D<int32_t>* points, uint32_t count, const Color& color) override;
    bool DrawLine(const Point2D<int32_t>& a, const Point2D<int32_t>& b, const Color& color) override;
    bool DrawTriangle(const Point2D<int32_t>& a, const Point2D<int32_t>& b, const Point2D<int32_t>& c,
                      const Color& color) override;
    bool DrawRect(const Rect2D<int32_t>& rect, const Color& color) override;
    bool DrawPolygon(const Point2D<int32_t>* points, uint32_t count, const Color& color) override;
    bool DrawCircle(const Point2D<int32_t>& centre, uint32_t radius, const Color& color) override;
    bool DrawEllipse(const Point2D<int32_t>& centre, uint32_t radiusX, uint32_t radiusY,
                     const Color& color) override;
    bool DrawEllipse(const Rect2D<int32_t>& rect, const Color& color) override;
    bool Clear() override { return shapes_.Clear(); }
    bool Commit() override { return shapes_.Commit(); }
    // Passes true for drawEmpty, so DrawPrimitive is called even with a count of 0.
    bool Render() override { return shapes_.RenderStream(PRIMITIVE_LINE_LIST, true); }

    bool Initialize(IRenderer* renderer) { return shapes_.Initialize(renderer); }
    void Finalize() { shapes_.Finalize(); }
    bool IsValid() const { return shapes_.IsValid(); }

    const ShapeBatch& GetBatch() const { return shapes_; }

protected:
    // Two vertices per primitive: one line segment per pair.
    ShapeBatch shapes_{2};
};

class LineShapeFixed2D final : public LineShape2D {
public:
    bool Render() override { return shapes_.RenderFixed(DevicePrimitive::LINE_LIST); }
};

}  // namespace vell
