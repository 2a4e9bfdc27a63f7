#pragma once

#include <cstdint>

#include "graphics/renderer/device.h"
#include "vell/ref.h"
#include "vell/renderer.h"
#include "vell/vertex_buffer.h"
#include "vell/vertex_stream.h"

namespace vell {

// What every 2D drawer holds: the renderer, and a vertex buffer whose memory
// array is the batch, bound at index 0 of a vertex stream.
class DrawerBatch {
public:
    bool Initialize(IRenderer* renderer, const VertexElement* layout);
    void Finalize();
    bool IsValid() const { return renderer_.Get() != nullptr; }

    bool Append(const void* vertices, uint32_t count) { return buffer_->Append(vertices, count, 1); }
    bool Clear() { return IsValid() && buffer_->Clear(); }
    bool Commit() { return IsValid() && buffer_->Commit(); }
    uint32_t GetVertexCount() const { return buffer_->GetCount(); }
    template <class Vertex>
    const Vertex& GetVertex(uint32_t index) const {
        return *static_cast<const Vertex*>(buffer_->GetVertex(index));
    }

    IRenderer* GetRenderer() const { return renderer_.Get(); }
    // Null when the drawer is not valid or the renderer has lost its device.
    Device* GetDevice() const { return IsValid() ? renderer_->GetDevice() : nullptr; }
    IVertexStream* GetStream() const { return stream_.Get(); }
    // Hands the whole batch to the device for the user-memory draws after it.
    void SetUserVertices(Device* device) const;

private:
    Ref<IRenderer> renderer_;
    Ref<IVertexBuffer> buffer_;
    Ref<IVertexStream> stream_;
};

}  // namespace vell
