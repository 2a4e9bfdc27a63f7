/*
 * Declares the renderer that implements IRenderer over a Device, holding the device and the system
 * that made it, one resource registry per kind, and cached copies of each state and binding it has
 * set. The getters answer from those caches rather than asking the device. The setters, creators
 * and draw calls fail until Initialize succeeds; Finalize undoes it, and the destructor runs
 * Finalize, so dropping the renderer releases its resources and restores the device's own target
 * and depth surfaces.
 */
#pragma once

#include <array>

#include "core/object/ref_counted.h"
#include "graphics/renderer/device.h"
#include "graphics/renderer/resource_registry.h"
#include "vell/ref.h"
#include "vell/render_target.h"
#include "vell/renderer.h"
#include "vell/texture.h"

namespace vell {

class Renderer : public RefCounted<IRenderer> {
public:
    // Sizes of the texture and render-target binding arrays; stages and indices at or above these
    // are rejected by the setters and read as defaults by the getters.
    static constexpr uint32_t kTextureStages = 8;
    static constexpr uint32_t kRenderTargets = 4;

    // The registries in the order of the lost and reset passes.
    enum Registry : uint32_t {
        REGISTRY_VERTEX_BUFFERS,
        REGISTRY_VERTEX_STREAMS,
        REGISTRY_INDEX_BUFFERS,
        REGISTRY_EFFECTS,
        REGISTRY_TEXTURES,
        REGISTRY_RENDER_TARGETS,
        REGISTRY_DEPTH_BUFFERS,
        // REGISTRY_COUNT only sizes registries_ and is not a registry itself.
        REGISTRY_COUNT,
    };

    ~Renderer() override { Finalize(); }

    bool BeginScene() override;
    bool EndScene() override;
    bool Present() override;
    IVertexBuffer* CreateVertexBuffer(const VertexElement* elements, uint32_t count) override;
    IVertexStream* CreateVertexStream() override;
    IIndexBuffer* CreateIndexBuffer(IndexType type, uint32_t count) override;
    IEffect* CreateEffect() override;
    ITexture* CreateTexture(const Size2D<int32_t>& size, PixelFormat format) override;
    ITexture* CreateTexture(uint32_t width, uint32_t height, PixelFormat format) override;
    IRenderTarget* CreateRenderTarget(const Size2D<int32_t>& size, PixelFormat format) override;
    IRenderTarget* CreateRenderTarget(uint32_t width, uint32_t height, PixelFormat format) override;
    IDepthBuffer* CreateDepthBuffer(const Size2D<int32_t>& size, DepthFormat format) override;
    IDepthBuffer* CreateDepthBuffer(uint32_t width, uint32_t height, DepthFormat format) override;
    bool Clear(const Color& color) override;
    bool ClearDepth(float z) override;
    bool SetAlphaTest(bool enable) override;
    bool SetDepthTest(bool enable) override;
    bool SetDepthWrite(bool enable) override;
    bool SetScreenType(ScreenType type) override;
    bool SetBlendMode(BlendMode mode) override;
    bool SetCullMode(CullMode mode) override;
    bool SetTextureFilter(uint32_t stage, TextureFilter filter) override;
    bool SetTexture(uint32_t stage, ITexture* texture) override;
    bool SetRenderTarget(uint32_t index, IRenderTarget* target) override;
    bool SetDepthBuffer(IDepthBuffer* buffer) override;
    bool SetVertexStream(IVertexStream* stream) override;
    bool SetIndexBuffer(IIndexBuffer* buffer) override;
    bool GetAlphaTest() override { return alphaTest_; }
    bool GetDepthTest() override { return depthTest_; }
    bool GetDepthWrite() override { return depthWrite_; }
    ScreenType GetScreenType() override { return screenType_; }
    BlendMode GetBlendMode() override { return blendMode_; }
    CullMode GetCullMode() override { return cullMode_; }
    uint32_t GetTextureStageCount() override { return kTextureStages; }
    TextureFilter GetTextureFilter(uint32_t stage) override;
    ITexture* GetTexture(uint32_t stage) override;
    IRenderTarget* GetRenderTarget(uint32_t index) override;
    IDepthBuffer* GetDepthBuffer() override { return depthBuffer_.Get(); }
    bool DrawPrimitive(PrimitiveType type, uint32_t startVertex, uint32_t primitiveCount) override;
    bool DrawIndexedPrimitive(PrimitiveType type, uint32_t vertexCount, uint32_t startIndex,
                              uint32_t primitiveCount) override;
    Device* GetDevice() override { return device_.Get(); }
    IImageBuffer* CreateScreenshot() override;

    // On the OpenGL system.
    bool Initialize(void* window, int32_t width, int32_t height, ScreenType type);
    // Takes the DeviceSystem to use; the other overload passes the OpenGL one. Fails on a null
    // window or system, a non-positive size, an unknown display format, or when both device
    // creations fail.
    bool Initialize(DeviceSystem* system, void* window, int32_t width, int32_t height, ScreenType type);
    void Finalize();
    // A non-null device is the only validity test; Finalize makes it false again.
    bool IsValid() const { return device_.Get() != nullptr; }
    void OnLostDevice();
    void OnResetDevice();
    static DevicePrimitive ToDevicePrimitiveType(PrimitiveType type);

    // kind must be below REGISTRY_COUNT, since std::array indexing is not bounds-checked.
    const ResourceRegistry& GetRegistry(Registry kind) const { return registries_[kind]; }

private:
    template <class Resource, class Interface, class... Args>
    Interface* CreateResource(Registry kind, Args... args);
    bool SetRenderStateIfAccepted(RenderState state, uint32_t value, bool enable, bool* stored);
    void ResetDevice();

    std::array<ResourceRegistry, REGISTRY_COUNT> registries_;
    // Outer window rectangle, saved at Initialize and before a switch to full screen, and restored
    // on the way back.
    Rect2D<int32_t> windowRect_;
    bool alphaTest_ = false;
    bool depthTest_ = false;
    bool depthWrite_ = false;
    ScreenType screenType_ = SCREEN_WINDOW;
    BlendMode blendMode_ = BLEND_NONE;
    CullMode cullMode_ = CULL_NONE;
    // Zero-initialized; only a successful SetTextureFilter changes an entry.
    std::array<TextureFilter, kTextureStages> filters_{};
    std::array<Ref<ITexture>, kTextureStages> textures_;
    std::array<Ref<IRenderTarget>, kRenderTargets> renderTargets_;
    Ref<IDepthBuffer> depthBuffer_;
    Ref<DeviceSystem> system_;
    Ref<Device> device_;
    // Parameters the device was created with, reused by every Reset and for the screenshot size;
    // windowed is the only field changed afterwards.
    PresentParameters presentParameters_;
    // The device's own back buffer and depth surface, held only while a user target or depth
    // buffer replaces them, and null otherwise.
    Ref<DeviceSurface> defaultTarget_;
    Ref<DeviceSurface> defaultDepth_;
};

}  // namespace vell
