#pragma once

#include "core/object/ref_counted.h"
#include "graphics/drawing/shape_batch.h"
#include "vell/shape.h"

namespace vell {

// What the filled-shape and line drawers share: the batch of shapes of
// `kVertices` vertices each, its frame protocol and the set-up.
template <class Interface, uint32_t kVertices>
class ShapeDrawer2D : public RefCounted<Interface> {
public:
    bool DrawCircle(const Point2D<int32_t>& centre, uint32_t radius, const Color& color) override {
        return this->DrawEllipse(centre, radius, radius, color);
    }
    bool Clear() override { return shapes_.Clear(); }
    bool Commit() override { return shapes_.Commit(); }

    bool Initialize(IRenderer* renderer) { return shapes_.Initialize(renderer); }
    void Finalize() { shapes_.Finalize(); }
    bool IsValid() const { return shapes_.IsValid(); }

    const ShapeBatch& GetBatch() const { return shapes_; }

protected:
    ShapeBatch shapes_{kVertices};
};

// Renders through the renderer's vertex stream; FillShapeFixed2D replaces Render.
class FillShape2D : public ShapeDrawer2D<IFillShape2D, 3> {
public:
    bool DrawTriangle(const Point2D<int32_t>& a, const Point2D<int32_t>& b, const Point2D<int32_t>& c,
                      const Color& color) override;
    bool DrawRect(const Rect2D<int32_t>& rect, const Color& color) override;
    bool DrawEllipse(const Point2D<int32_t>& centre, uint32_t radiusX, uint32_t radiusY,
                     const Color& color) override;
    bool DrawEllipse(const Rect2D<int32_t>& rect, const Color& color) override;
    bool Render() override { return shapes_.RenderStream(PRIMITIVE_TRIANGLE_LIST, false); }
};

class FillShapeFixed2D final : public FillShape2D {
public:
    bool Render() override { return shapes_.RenderFixed(DevicePrimitive::TRIANGLE_LIST); }
};

// Renders through the renderer's vertex stream; LineShapeFixed2D replaces Render.
class LineShape2D : public ShapeDrawer2D<ILineShape2D, 2> {
public:
    bool DrawLines(const Point2D<int32_t>* points, uint32_t count, const Color& color) override;
    bool DrawLine(const Point2D<int32_t>& a, const Point2D<int32_t>& b, const Color& color) override;
    bool DrawTriangle(const Point2D<int32_t>& a, const Point2D<int32_t>& b, const Point2D<int32_t>& c,
                      const Color& color) override;
    bool DrawRect(const Rect2D<int32_t>& rect, const Color& color) override;
    bool DrawPolygon(const Point2D<int32_t>* points, uint32_t count, const Color& color) override;
    bool DrawEllipse(const Point2D<int32_t>& centre, uint32_t radiusX, uint32_t radiusY,
                     const Color& color) override;
    bool DrawEllipse(const Rect2D<int32_t>& rect, const Color& color) override;
    bool Render() override { return shapes_.RenderStream(PRIMITIVE_LINE_LIST, true); }
};

class LineShapeFixed2D final : public LineShape2D {
public:
    bool Render() override { return shapes_.RenderFixed(DevicePrimitive::LINE_LIST); }
};

}  // namespace vell
