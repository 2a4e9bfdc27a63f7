#pragma once

#include <cstdint>

#include "vell/api.h"
#include "vell/depth_buffer.h"
#include "vell/image.h"
#include "vell/index_buffer.h"
#include "vell/types.h"
#include "vell/vertex_buffer.h"

namespace vell {

class Device;
class IEffect;
class IRenderTarget;
class ITexture;
class IVertexStream;

enum ScreenType : int32_t { SCREEN_WINDOW = 0, SCREEN_FULL = 1 };
enum BlendMode : int32_t { BLEND_NONE = 0, BLEND_ALPHA = 1, BLEND_ADD = 2, BLEND_SUBTRACT = 3 };
enum CullMode : int32_t { CULL_NONE = 0, CULL_CLOCKWISE = 1, CULL_COUNTERCLOCKWISE = 2 };
enum TextureFilter : int32_t { FILTER_POINT = 0, FILTER_LINEAR = 1 };
enum PrimitiveType : int32_t {
    PRIMITIVE_POINT_LIST = 0,
    PRIMITIVE_LINE_LIST = 1,
    PRIMITIVE_LINE_STRIP = 2,
    PRIMITIVE_TRIANGLE_LIST = 3,
    PRIMITIVE_TRIANGLE_STRIP = 4,
    PRIMITIVE_TRIANGLE_FAN = 5,
};

// The graphics device of one window: creates and tracks every device
// resource (keeping them across a lost device), holds the render states and
// bindings, and runs the frame. Every operation but the getters fails on a
// renderer that has lost its device.
class IRenderer {
public:
    virtual ~IRenderer() = default;
    virtual int32_t AddRef() = 0;
    virtual int32_t Release() = 0;

    virtual bool BeginScene() = 0;
    virtual bool EndScene() = 0;
    // Shows the back buffer and recovers a lost device; always false.
    virtual bool Present() = 0;
    virtual IVertexBuffer* CreateVertexBuffer(const VertexElement* elements, uint32_t count) = 0;
    virtual IVertexStream* CreateVertexStream() = 0;
    virtual IIndexBuffer* CreateIndexBuffer(IndexType type, uint32_t count) = 0;
    virtual IEffect* CreateEffect() = 0;
    virtual ITexture* CreateTexture(const Size2D<int32_t>& size, PixelFormat format) = 0;
    virtual ITexture* CreateTexture(uint32_t width, uint32_t height, PixelFormat format) = 0;
    virtual IRenderTarget* CreateRenderTarget(const Size2D<int32_t>& size, PixelFormat format) = 0;
    virtual IRenderTarget* CreateRenderTarget(uint32_t width, uint32_t height, PixelFormat format) = 0;
    virtual IDepthBuffer* CreateDepthBuffer(const Size2D<int32_t>& size, DepthFormat format) = 0;
    virtual IDepthBuffer* CreateDepthBuffer(uint32_t width, uint32_t height, DepthFormat format) = 0;
    // The alpha byte is ignored: the target is cleared opaque.
    virtual bool Clear(const Color& color) = 0;
    virtual bool ClearDepth(float z) = 0;
    virtual bool SetAlphaTest(bool enable) = 0;
    virtual bool SetDepthTest(bool enable) = 0;
    virtual bool SetDepthWrite(bool enable) = 0;
    virtual bool SetScreenType(ScreenType type) = 0;
    virtual bool SetBlendMode(BlendMode mode) = 0;
    virtual bool SetCullMode(CullMode mode) = 0;
    virtual bool SetTextureFilter(uint32_t stage, TextureFilter filter) = 0;
    // Null unbinds.
    virtual bool SetTexture(uint32_t stage, ITexture* texture) = 0;
    virtual bool SetRenderTarget(uint32_t index, IRenderTarget* target) = 0;
    // Null restores the device's own depth buffer.
    virtual bool SetDepthBuffer(IDepthBuffer* buffer) = 0;
    virtual bool SetVertexStream(IVertexStream* stream) = 0;
    virtual bool SetIndexBuffer(IIndexBuffer* buffer) = 0;
    virtual bool GetAlphaTest() = 0;
    virtual bool GetDepthTest() = 0;
    virtual bool GetDepthWrite() = 0;
    virtual ScreenType GetScreenType() = 0;
    virtual BlendMode GetBlendMode() = 0;
    virtual CullMode GetCullMode() = 0;
    virtual uint32_t GetTextureStageCount() = 0;
    virtual TextureFilter GetTextureFilter(uint32_t stage) = 0;
    // Borrowed.
    virtual ITexture* GetTexture(uint32_t stage) = 0;
    virtual IRenderTarget* GetRenderTarget(uint32_t index) = 0;
    virtual IDepthBuffer* GetDepthBuffer() = 0;
    virtual bool DrawPrimitive(PrimitiveType type, uint32_t startVertex, uint32_t primitiveCount) = 0;
    virtual bool DrawIndexedPrimitive(PrimitiveType type, uint32_t vertexCount, uint32_t startIndex,
                                      uint32_t primitiveCount) = 0;
    // Borrowed; null when the renderer has no device.
    virtual Device* GetDevice() = 0;
    // A copy of the back buffer as an A8R8G8B8 image (screenshots); null on failure.
    virtual IImageBuffer* CreateScreenshot() = 0;
};

// window: the host's SDL_Window*, created with SDL_WINDOW_OPENGL; the
// renderer makes its OpenGL context on it. The back buffer is width x height.
VELL_API IRenderer* CreateRenderer(void* window, int32_t width, int32_t height, ScreenType type);
VELL_API IRenderer* CreateRenderer(void* window, const Size2D<int32_t>& size, ScreenType type);

}  // namespace vell
