#pragma once

#include <cstdint>

#include "graphics/drawing/drawer_batch.h"
#include "graphics/drawing/vertex_2d.h"

namespace vell {

inline ColoredVertex ColoredVertexAt(const Point2D<int32_t>& p, const Color& color) {
    return {static_cast<float>(p.x), static_cast<float>(p.y), 1.0f, 1.0f, color};
}

// The batch of the filled-shape and line drawers: coloured vertices and the
// number of primitives (triangles or lines) they make.
class ShapeBatch {
public:
    explicit ShapeBatch(uint32_t verticesPerPrimitive) : verticesPerPrimitive_(verticesPerPrimitive) {}

    bool Initialize(IRenderer* renderer);
    void Finalize();
    bool IsValid() const { return batch_.IsValid(); }

    // Appends one primitive; false (and nothing counted) when it cannot be stored.
    bool Append(const ColoredVertex* vertices);
    bool Clear();
    bool Commit() { return batch_.Commit(); }
    uint32_t GetPrimitiveCount() const { return count_; }
    uint32_t GetVertexCount() const { return batch_.GetVertexCount(); }
    const ColoredVertex& GetVertex(uint32_t index) const { return batch_.GetVertex<ColoredVertex>(index); }

    // Through the renderer's vertex stream; an empty batch is drawn only
    // when drawEmpty is set.
    bool RenderStream(PrimitiveType type, bool drawEmpty);
    // Straight from the memory array, with fixed-function device calls.
    bool RenderFixed(DevicePrimitive type);

private:
    DrawerBatch batch_;
    uint32_t verticesPerPrimitive_;
    uint32_t count_ = 0;
};

}  // namespace vell
