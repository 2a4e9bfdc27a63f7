/*
 * Declares the OpenGL implementation of the renderer's Device interface. The device keeps
 * references to everything that is bound: render targets, the depth surface, a texture per stage,
 * vertex streams, the index buffer and the vertex declaration. Effects made by CreateEffect share
 * its context. While an effect pass runs they hand their program to the device through
 * UseEffectProgram, and they hand back 0 when the pass ends. Initialize must succeed before any
 * other call is made.
 */
#pragma once

#include <array>
#include <memory>

#include "core/object/ref_counted.h"
#include "graphics/renderer/device.h"
#include "graphics/gl/gl_context.h"
#include "graphics/gl/gl_objects.h"
#include "graphics/gl/gl_program.h"
#include "vell/ref.h"

namespace vell {

class GlFixedFunction;

// The device on OpenGL 3.3 core. The back buffer is an offscreen colour
// texture and depth buffer of the configured size that keeps its pixels;
// Present scales it into the window with the aspect kept. GL never loses
// its device, so Present and TestCooperativeLevel always answer OK.
class GlDevice : public RefCounted<Device> {
public:
    // Number of texture stages. It sizes samplers_ and textures_, and effects place their own
    // texture units after these stages and one scratch unit, so the first effect unit is 9.
    static constexpr uint32_t kStages = 8;
    // Number of simultaneous render targets held in targets_.
    static constexpr uint32_t kTargets = 4;
    // Number of vertex stream slots held in streams_.
    static constexpr uint32_t kStreams = 16;

    ~GlDevice() override;
    // If this returns false, GlDeviceSystem::CreateDevice releases the device and hands back null,
    // so a device that failed here is never used.
    bool Initialize(const PresentParameters& parameters);

    DeviceResult TestCooperativeLevel() override { return DeviceResult::OK; }
    DeviceResult Reset(const PresentParameters& parameters) override;
    DeviceResult Present() override;
    bool BeginScene() override;
    bool EndScene() override;
    void ClearTarget(uint32_t argb) override;
    void ClearDepth(float z) override;
    bool SetRenderState(RenderState state, uint32_t value) override;
    bool SetSamplerState(uint32_t stage, SamplerState state, DeviceFilter filter) override;
    void SetTexture(uint32_t stage, DeviceTexture* texture) override;
    DeviceSurface* GetRenderTarget(uint32_t index) override;
    void SetRenderTarget(uint32_t index, DeviceSurface* surface) override;
    DeviceSurface* GetDepthStencilSurface() override;
    void SetDepthStencilSurface(DeviceSurface* surface) override;
    void SetViewport(const Viewport& viewport) override;
    DeviceVertexDeclaration* CreateVertexDeclaration(const DeviceVertexElement* elements) override;
    void SetVertexDeclaration(DeviceVertexDeclaration* declaration) override;
    void SetStreamSource(uint32_t stream, DeviceVertexBuffer* buffer, uint32_t offset, uint32_t stride) override;
    void SetIndices(DeviceIndexBuffer* buffer) override;
    bool DrawPrimitive(DevicePrimitive type, uint32_t startVertex, uint32_t primitiveCount) override;
    bool DrawIndexedPrimitive(DevicePrimitive type, int32_t baseVertex, uint32_t minIndex, uint32_t vertexCount,
                              uint32_t startIndex, uint32_t primitiveCount) override;
    bool SetFVF(uint32_t fvf) override;
    bool SetTextureStageState(uint32_t stage, TextureStageState state, uint32_t value) override;
    void SetUserVertices(const void* vertices, uint32_t count, uint32_t stride) override;
    bool DrawUserPrimitive(DevicePrimitive type, uint32_t startVertex, uint32_t primitiveCount) override;
    DeviceTexture* CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                                 DeviceFormat format, DevicePool pool) override;
    DeviceVertexBuffer* CreateVertexBuffer(uint32_t bytes, uint32_t usage, DevicePool pool) override;
    DeviceIndexBuffer* CreateIndexBuffer(uint32_t bytes, uint32_t usage, DeviceFormat format,
                                         DevicePool pool) override;
    DeviceSurface* CreateDepthStencilSurface(uint32_t width, uint32_t height, DeviceFormat format) override;
    DeviceSurface* CreateOffscreenPlainSurface(uint32_t width, uint32_t height, DeviceFormat format,
                                              DevicePool pool) override;
    DeviceSurface* GetSurfaceLevel(DeviceTexture* texture, uint32_t level) override;
    bool GetLevelDesc(DeviceTexture* texture, uint32_t level, SurfaceDesc* desc) override;
    bool GetRenderTargetData(DeviceSurface* target, DeviceSurface* destination) override;
    bool UpdateSurface(DeviceSurface* source, DeviceSurface* destination) override;
    bool LockTexture(DeviceTexture* texture, uint32_t level, LockedRect* locked) override;
    bool UnlockTexture(DeviceTexture* texture, uint32_t level) override;
    bool LockSurface(DeviceSurface* surface, LockedRect* locked) override;
    bool UnlockSurface(DeviceSurface* surface) override;
    void* LockVertexBuffer(DeviceVertexBuffer* buffer) override;
    bool UnlockVertexBuffer(DeviceVertexBuffer* buffer) override;
    void* LockIndexBuffer(DeviceIndexBuffer* buffer) override;
    bool UnlockIndexBuffer(DeviceIndexBuffer* buffer) override;
    // Reports maxTextureSize_, which stays 0 until something assigns it.
    uint32_t GetMaxTextureSize() override { return maxTextureSize_; }
    bool ReadBackBuffer(void* bits, int32_t pitch) override;
    // Defined with the effects (gl_effect.cpp).
    DeviceEffect* CreateEffect(const void* data, uint32_t bytes, std::string* messages) override;

    // Draws use this program instead of the built-in one while it is not 0
    // (an effect pass is running).
    void UseEffectProgram(GLuint program) { effectProgram_ = program; }

private:
    // One vertex stream slot as given to SetStreamSource. The Ref keeps the buffer alive for as
    // long as it is bound to the slot.
    struct Stream {
        Ref<GlVertexBuffer> buffer;
        uint32_t offset = 0;
        uint32_t stride = 0;
    };

    bool CreateBackBuffer(uint32_t width, uint32_t height);
    bool ApplyWindowMode(bool windowed);
    void BindTargets();
    void ApplyViewport();
    bool PrepareDraw();
    GLuint NewTexture(uint32_t width, uint32_t height, const GlFormat& gl, const void* pixels);
    void ReadSurface(GlSurface* source, void* bits, uint32_t pitch, const GlFormat& gl);

    // Declared first so that it goes last, after every GL name below.
    std::shared_ptr<GlContext> context_;
    PresentParameters parameters_;
    uint32_t maxTextureSize_ = 0;
    GLuint framebuffer_ = 0;      // drawing
    GLuint readFramebuffer_ = 0;  // read-backs and Present
    GLuint vertexArray_ = 0;
    // One GL sampler object name per texture stage, indexed like textures_.
    std::array<GLuint, kStages> samplers_{};
    GlProgram program_;
    // Set only through UseEffectProgram. GlEffect::BeginPass stores the pass program here, and
    // GlEffect::EndPass and the GlEffect destructor put 0 back.
    GLuint effectProgram_ = 0;
    // The offscreen colour surface that stands in for the window's back buffer and that Present
    // scales into the window.
    Ref<GlSurface> backBuffer_;
    // Depth surface that goes with backBuffer_.
    Ref<GlSurface> backDepth_;
    // Surfaces bound per target index, up to kTargets; an empty Ref means nothing is bound at that
    // index.
    std::array<Ref<GlSurface>, kTargets> targets_;
    // Depth surface that is currently bound.
    Ref<GlSurface> depth_;
    // Starts true, so the targets are treated as changed before any setter has run.
    bool targetsDirty_ = true;
    Viewport viewport_;
    // Texture referenced by each stage. The Ref keeps a texture alive while it is bound.
    std::array<Ref<GlTexture>, kStages> textures_;
    Ref<GlVertexDeclaration> declaration_;
    std::array<Stream, kStreams> streams_;
    Ref<GlIndexBuffer> indices_;
    // The fixed-function stages (gl_fixed_function.cpp), made on first use.
    std::shared_ptr<GlFixedFunction> fixed_;
    bool inScene_ = false;
    // Starts true, matching GL's initial depth write mask. GlEffect::End restores depth writes
    // through SetRenderState rather than through GL directly, so this value and GL stay in step.
    bool depthWrite_ = true;
};

}  // namespace vell
