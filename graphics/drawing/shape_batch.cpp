/*
 * Wraps a DrawerBatch of coloured vertices and counts primitives in whole groups of
 * verticesPerPrimitive_ vertices. It draws them either through the renderer's vertex stream or
 * straight from memory through the device.
 */
#include "graphics/drawing/shape_batch.h"

#include <algorithm>

namespace vell {

bool ShapeBatch::Initialize(IRenderer* renderer) {
    // Finalize runs first, so a second Initialize drops the old batch and zeroes the count.
    Finalize();
    return batch_.Initialize(renderer, kColoredLayout);
}

void ShapeBatch::Finalize() {
    batch_.Finalize();
    count_ = 0;
}

bool ShapeBatch::Append(const ColoredVertex* vertices) {
    if (!IsValid()) return false;
    if (!batch_.Append(vertices, verticesPerPrimitive_)) {
        // A failed growth loses the whole array; count what is left.
        count_ = std::min(count_, batch_.GetVertexCount() / verticesPerPrimitive_);
        return false;
    }
    // The count moves only after a whole primitive is stored; e.g. a line batch with 4 primitives
    // holds 8 vertices.
    ++count_;
    return true;
}

bool ShapeBatch::Clear() {
    count_ = 0;
    return batch_.Clear();
}

bool ShapeBatch::RenderStream(PrimitiveType type, bool drawEmpty) {
    if (!IsValid()) return false;
    IRenderer* renderer = batch_.GetRenderer();
    if (!renderer->SetVertexStream(batch_.GetStream())) return false;
    // The stream is set before the empty check, so even an empty batch that is not drawn leaves it
    // selected on the renderer.
    if (count_ == 0 && !drawEmpty) return true;
    renderer->DrawPrimitive(type, 0, count_);
    return true;
}

bool ShapeBatch::RenderFixed(DevicePrimitive type) {
    Device* device = batch_.GetDevice();
    if (!device) return false;
    // An empty batch returns true before any device state changes.
    if (count_ == 0) return true;
    device->SetFVF(kColoredFvf);
    device->SetTexture(0, nullptr);
    batch_.SetUserVertices(device);
    device->DrawUserPrimitive(type, 0, count_);
    return true;
}

}  // namespace vell
