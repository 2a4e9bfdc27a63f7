/*
 * Sets up and tears down a DrawerBatch's renderer, vertex buffer and vertex stream. Initialize
 * builds the buffer and the stream before keeping any of them, so on failure the batch is left
 * empty and IsValid stays false.
 */
#include "graphics/drawing/drawer_batch.h"

#include "graphics/drawing/vertex_2d.h"

namespace vell {

bool DrawerBatch::Initialize(IRenderer* renderer, const VertexElement* layout) {
    // Drops any earlier setup first, so a second Initialize replaces the first and a failed one
    // leaves the batch invalid.
    Finalize();
    if (!renderer) return false;
    auto buffer = Ref<IVertexBuffer>::Adopt(renderer->CreateVertexBuffer(layout, kInitialVertexCapacity));
    if (!buffer) return false;
    auto stream = Ref<IVertexStream>::Adopt(renderer->CreateVertexStream());
    if (!stream) return false;
    stream->SetVertexBuffer(0, buffer.Get());
    // renderer_ is set only once every step has succeeded, and IsValid tests only renderer_.
    renderer_ = Ref<IRenderer>::Share(renderer);
    buffer_ = std::move(buffer);
    stream_ = std::move(stream);
    return true;
}

void DrawerBatch::Finalize() {
    stream_.Reset();
    buffer_.Reset();
    renderer_.Reset();
}

// Requires a batch that has been initialized, because buffer_ is used without a check.
void DrawerBatch::SetUserVertices(Device* device) const {
    device->SetUserVertices(buffer_->GetVertex(0), buffer_->GetCount(), buffer_->GetStride());
}

}  // namespace vell
