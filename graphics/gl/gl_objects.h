/*
 * Device resources of the GL backend as plain holders whose public fields the device fills in.
 * Textures, depth surfaces and buffers own a GL name and keep a shared context, which each
 * destructor makes current before deleting. Managed textures and system-memory surfaces keep
 * pixels in calloc'd memory, and buffers keep the copy a lock hands out.
 */
#pragma once

#include <cstdlib>
#include <memory>
#include <vector>

#include "core/object/ref_counted.h"
#include "graphics/renderer/device.h"
#include "graphics/gl/gl_context.h"
#include "graphics/gl/gl_formats.h"
#include "vell/ref.h"

namespace vell {

// Frees with std::free to match the std::calloc in AllocatePixels.
struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
using PixelMemory = std::unique_ptr<uint8_t[], FreeDeleter>;

// Zeroed pixel memory, or null when it cannot be had.
inline PixelMemory AllocatePixels(uint32_t pitch, uint32_t height) {
    // Zero sizes are raised to 1 because calloc of zero bytes may return null, which would look
    // like a failed allocation.
    return PixelMemory(static_cast<uint8_t*>(std::calloc(height ? height : 1, pitch ? pitch : 1)));
}

class GlTexture : public RefCounted<DeviceTexture> {
public:
    GlTexture(std::shared_ptr<GlContext> context, uint32_t width, uint32_t height, DeviceFormat format,
              GlFormat gl)
        : context_(std::move(context)), width_(width), height_(height), format_(format), gl_(gl) {}
    // The context must be current for the delete to reach this texture's name.
    ~GlTexture() override {
        context_->MakeCurrent();
        glDeleteTextures(1, &name_);
    }

    std::shared_ptr<GlContext> context_;
    GLuint name_ = 0;
    uint32_t width_;
    uint32_t height_;
    DeviceFormat format_;
    GlFormat gl_;
    // Managed textures keep the pixels here; Unlock uploads them.
    PixelMemory copy_;
    // Row stride in bytes of copy_.
    uint32_t pitch_ = 0;
};

class GlSurface : public RefCounted<DeviceSurface> {
public:
    enum Kind { TEXTURE_LEVEL, DEPTH, SYSTEM_MEMORY };

    GlSurface(Kind kind, uint32_t width, uint32_t height, DeviceFormat format)
        : kind_(kind), width_(width), height_(height), format_(format) {}
    // Only DEPTH owns a GL object, and only DEPTH sets context_. A texture level releases its
    // texture through the Ref, and system memory is freed by PixelMemory.
    ~GlSurface() override {
        if (kind_ != DEPTH) return;
        context_->MakeCurrent();
        glDeleteRenderbuffers(1, &renderbuffer_);
    }

    Kind kind_;
    uint32_t width_;
    uint32_t height_;
    DeviceFormat format_;
    Ref<GlTexture> texture_;              // TEXTURE_LEVEL
    std::shared_ptr<GlContext> context_;  // DEPTH
    GLuint renderbuffer_ = 0;             // DEPTH
    PixelMemory memory_;                  // SYSTEM_MEMORY
    uint32_t pitch_ = 0;                  // SYSTEM_MEMORY
};

// Vertex and index buffers: a GL buffer and the system copy a lock hands out.
template <class Base>
class GlBuffer : public RefCounted<Base> {
public:
    // memory_ starts as bytes zeroed bytes.
    GlBuffer(std::shared_ptr<GlContext> context, uint32_t bytes) : context_(std::move(context)), memory_(bytes) {}
    ~GlBuffer() override {
        context_->MakeCurrent();
        glDeleteBuffers(1, &name_);
    }

    std::shared_ptr<GlContext> context_;
    GLuint name_ = 0;
    std::vector<uint8_t> memory_;
    GLenum indexType_ = 0;  // index buffers
};
using GlVertexBuffer = GlBuffer<DeviceVertexBuffer>;
using GlIndexBuffer = GlBuffer<DeviceIndexBuffer>;

// Keeps only the element list, with no GL object behind it.
class GlVertexDeclaration : public RefCounted<DeviceVertexDeclaration> {
public:
    std::vector<DeviceVertexElement> elements_;
};

}  // namespace vell
