/*
 * Implements the engine renderer on top of the abstract Device: it picks a device from a
 * DeviceSystem, translates engine enums through lookup tables, forwards state and draw calls, and
 * records the state it sets in its own fields so the getters need no device query. Every resource
 * it creates goes into one of the per-kind registries, which Present, ResetDevice and Finalize
 * walk to tell resources of device loss and reset or to release them. Most calls check IsValid
 * first and fail while no device exists.
 */
#include "graphics/renderer/renderer.h"

#include <cstddef>

#include "graphics/resources/depth_buffer.h"
#include "graphics/effects/effect.h"
#include "graphics/resources/index_buffer.h"
#include "graphics/resources/render_target.h"
#include "graphics/textures/texture.h"
#include "graphics/resources/vertex_buffer.h"
#include "graphics/resources/vertex_stream.h"
#include "vell/api.h"
#include "vell/render_target.h"

namespace vell {

namespace {

// One row of device render states that together make up a blend mode.
struct BlendStates {
    bool enable;
    DeviceBlendOp op;
    DeviceBlend source;
    DeviceBlend destination;
};

// Indexed by BlendMode.
constexpr BlendStates kBlendStates[] = {
    {false, DEVICE_BLENDOP_ADD, DEVICE_BLEND_ONE, DEVICE_BLEND_ZERO},
    {true, DEVICE_BLENDOP_ADD, DEVICE_BLEND_SRC_ALPHA, DEVICE_BLEND_INV_SRC_ALPHA},
    {true, DEVICE_BLENDOP_ADD, DEVICE_BLEND_SRC_ALPHA, DEVICE_BLEND_ONE},
    {true, DEVICE_BLENDOP_REVERSE_SUBTRACT, DEVICE_BLEND_SRC_ALPHA, DEVICE_BLEND_ONE},
};

// Indexed by CullMode.
constexpr DeviceCull kCullModes[] = {DEVICE_CULL_NONE, DEVICE_CULL_CLOCKWISE, DEVICE_CULL_COUNTERCLOCKWISE};

// Indexed by TextureFilter.
constexpr DeviceFilter kFilters[] = {DeviceFilter::POINT, DeviceFilter::LINEAR};

// Guards the lookup tables: negatives and values at or past the table length are rejected, so with
// the three-entry kCullModes a mode of 3 or -1 fails before any indexing.
template <class T, std::size_t N>
bool InTable(const T (&)[N], int32_t value) {
    return value >= 0 && static_cast<std::size_t>(value) < N;
}

}  // namespace

// The local Ref adopts the newly created system; the other overload keeps its own reference in
// system_ only when it succeeds.
bool Renderer::Initialize(void* window, int32_t width, int32_t height, ScreenType type) {
    auto system = Ref<DeviceSystem>::Adopt(CreateGlDeviceSystem());
    return Initialize(system.Get(), window, width, height, type);
}

bool Renderer::Initialize(DeviceSystem* system, void* window, int32_t width, int32_t height, ScreenType type) {
    // Finalize runs first, so calling Initialize again drops the previous device, its resources
    // and its bindings before any check can fail.
    Finalize();
    if (!window || !system || width <= 0 || height <= 0) return false;
    // The window's current rectangle is saved so SetScreenType can restore it when returning to a
    // window.
    system->GetWindowRect(window, &windowRect_);
    PresentParameters parameters;
    if (!system->GetDisplayFormat(&parameters.backBufferFormat)) return false;
    parameters.backBufferWidth = static_cast<uint32_t>(width);
    parameters.backBufferHeight = static_cast<uint32_t>(height);
    parameters.backBufferCount = 1;
    parameters.window = window;
    parameters.windowed = type == SCREEN_WINDOW;
    parameters.autoDepthStencil = true;
    parameters.autoDepthStencilFormat = DeviceFormat::D16;
    parameters.presentImmediately = true;
    // Hardware vertex processing is tried first; the second attempt with it off runs only when the
    // first creation fails.
    auto device = Ref<Device>::Adopt(system->CreateDevice(parameters, true));
    if (!device) device = Ref<Device>::Adopt(system->CreateDevice(parameters, false));
    if (!device) return false;
    system_ = Ref<DeviceSystem>::Share(system);
    device_ = std::move(device);
    presentParameters_ = parameters;
    // These run only after device_ is set, because each setter fails while IsValid is false; they
    // put the device and the cached fields into a known starting state.
    SetAlphaTest(true);
    SetDepthTest(true);
    SetDepthWrite(true);
    SetBlendMode(BLEND_NONE);
    SetCullMode(CULL_NONE);
    screenType_ = type;
    return true;
}

void Renderer::Finalize() {
    // Each registry's ReleaseAll runs while the device still exists. The unbinding that follows
    // still reaches the device, so the saved default target and depth surface are put back before
    // device_ is dropped.
    for (auto& registry : registries_) registry.ReleaseAll();
    for (uint32_t stage = 0; stage < kTextureStages; ++stage) {
        SetTexture(stage, nullptr);
        SetTextureFilter(stage, FILTER_POINT);
    }
    for (uint32_t index = 0; index < kRenderTargets; ++index) SetRenderTarget(index, nullptr);
    SetDepthBuffer(nullptr);
    device_.Reset();
    system_.Reset();
}

void Renderer::OnLostDevice() {
    for (auto& registry : registries_) registry.OnLostDevice();
}

void Renderer::OnResetDevice() {
    for (auto& registry : registries_) registry.OnResetDevice();
}

void Renderer::ResetDevice() {
    // Resources hear of the loss before Reset and of the reset after it, in registry order,
    // whatever Reset returns.
    OnLostDevice();
    // A failed reset shows up as a lost device at the next Present.
    device_->Reset(presentParameters_);
    OnResetDevice();
}

bool Renderer::BeginScene() { return IsValid() && device_->BeginScene(); }

bool Renderer::EndScene() { return IsValid() && device_->EndScene(); }

// Only a LOST result starts recovery: resources drop their device state, and they are rebuilt only
// when TestCooperativeLevel reports NOT_RESET; otherwise no reset is attempted in this call.
bool Renderer::Present() {
    if (!IsValid()) return false;
    if (device_->Present() != DeviceResult::LOST) return false;
    OnLostDevice();
    if (device_->TestCooperativeLevel() == DeviceResult::NOT_RESET) {
        device_->Reset(presentParameters_);
        OnResetDevice();
    }
    return false;
}

// A resource type whose Initialize accepts the device alone is built through Initialize with the
// extra arguments; any other type goes through Create.
template <class Resource, class Interface, class... Args>
Interface* Renderer::CreateResource(Registry kind, Args... args) {
    if (!IsValid()) return nullptr;
    auto* resource = new Resource();
    bool created;
    if constexpr (requires { resource->Initialize(device_.Get()); }) {
        created = resource->Initialize(device_.Get(), args...);
    } else {
        created = resource->Create(device_.Get(), args...);
    }
    // A resource that fails to build is released and never enters a registry, and the caller gets
    // null.
    if (!created) {
        resource->Release();
        return nullptr;
    }
    // Only built resources are registered, so every lost, reset and release pass reaches exactly
    // these.
    registries_[kind].Add(resource);
    return resource;
}

IVertexBuffer* Renderer::CreateVertexBuffer(const VertexElement* elements, uint32_t count) {
    return CreateResource<VertexBuffer, IVertexBuffer>(REGISTRY_VERTEX_BUFFERS, elements, count);
}

IVertexStream* Renderer::CreateVertexStream() {
    return CreateResource<VertexStream, IVertexStream>(REGISTRY_VERTEX_STREAMS);
}

IIndexBuffer* Renderer::CreateIndexBuffer(IndexType type, uint32_t count) {
    return CreateResource<IndexBuffer, IIndexBuffer>(REGISTRY_INDEX_BUFFERS, type, count);
}

IEffect* Renderer::CreateEffect() { return CreateResource<Effect, IEffect>(REGISTRY_EFFECTS); }

ITexture* Renderer::CreateTexture(const Size2D<int32_t>& size, PixelFormat format) {
    return CreateTexture(static_cast<uint32_t>(size.width), static_cast<uint32_t>(size.height), format);
}

ITexture* Renderer::CreateTexture(uint32_t width, uint32_t height, PixelFormat format) {
    return CreateResource<Texture, ITexture>(REGISTRY_TEXTURES, width, height, format);
}

IRenderTarget* Renderer::CreateRenderTarget(const Size2D<int32_t>& size, PixelFormat format) {
    return CreateRenderTarget(static_cast<uint32_t>(size.width), static_cast<uint32_t>(size.height), format);
}

IRenderTarget* Renderer::CreateRenderTarget(uint32_t width, uint32_t height, PixelFormat format) {
    return CreateResource<RenderTarget, IRenderTarget>(REGISTRY_RENDER_TARGETS, width, height, format);
}

IDepthBuffer* Renderer::CreateDepthBuffer(const Size2D<int32_t>& size, DepthFormat format) {
    return CreateDepthBuffer(static_cast<uint32_t>(size.width), static_cast<uint32_t>(size.height), format);
}

IDepthBuffer* Renderer::CreateDepthBuffer(uint32_t width, uint32_t height, DepthFormat format) {
    return CreateResource<DepthBuffer, IDepthBuffer>(REGISTRY_DEPTH_BUFFERS, width, height, format);
}

bool Renderer::Clear(const Color& color) {
    if (!IsValid()) return false;
    // Alpha is forced opaque and red, green and blue land in bits 16-23, 8-15 and 0-7: red 0x12,
    // green 0x34, blue 0x56 gives 0xFF123456.
    device_->ClearTarget(0xFF000000u | uint32_t{color.red} << 16 | uint32_t{color.green} << 8 | color.blue);
    return true;
}

bool Renderer::ClearDepth(float z) {
    if (!IsValid()) return false;
    device_->ClearDepth(z);
    return true;
}

// The cached flag changes only when the device accepts the state, so the getter keeps the last
// accepted value; callers pass the bool, which becomes device value 1 or 0.
bool Renderer::SetRenderStateIfAccepted(RenderState state, uint32_t value, bool enable, bool* stored) {
    if (!IsValid() || !device_->SetRenderState(state, value)) return false;
    *stored = enable;
    return true;
}

bool Renderer::SetAlphaTest(bool enable) {
    return SetRenderStateIfAccepted(RenderState::ALPHA_TEST_ENABLE, enable, enable, &alphaTest_);
}

bool Renderer::SetDepthTest(bool enable) {
    return SetRenderStateIfAccepted(RenderState::Z_ENABLE, enable, enable, &depthTest_);
}

bool Renderer::SetDepthWrite(bool enable) {
    return SetRenderStateIfAccepted(RenderState::Z_WRITE_ENABLE, enable, enable, &depthWrite_);
}

bool Renderer::SetCullMode(CullMode mode) {
    if (!IsValid() || !InTable(kCullModes, mode)) return false;
    // mode has been checked against the table before indexing, and cullMode_ changes only when the
    // device accepts the translated value.
    if (!device_->SetRenderState(RenderState::CULL_MODE, kCullModes[mode])) return false;
    cullMode_ = mode;
    return true;
}

bool Renderer::SetBlendMode(BlendMode mode) {
    if (!IsValid() || !InTable(kBlendStates, mode)) return false;
    const BlendStates& s = kBlendStates[mode];
    // Index 1 of the table blends source times its alpha over destination times one minus that
    // alpha; indices 2 and 3 add or reverse-subtract source times alpha onto the destination
    // unscaled. blendMode_ is set once the mode passes the table check.
    device_->SetRenderState(RenderState::ALPHA_BLEND_ENABLE, s.enable);
    device_->SetRenderState(RenderState::BLEND_OP, s.op);
    device_->SetRenderState(RenderState::SRC_BLEND, s.source);
    device_->SetRenderState(RenderState::DEST_BLEND, s.destination);
    blendMode_ = mode;
    return true;
}

bool Renderer::SetScreenType(ScreenType type) {
    if (!IsValid()) return false;
    // Asking for the current type succeeds without a device reset.
    if (type == screenType_) return true;
    void* window = presentParameters_.window;
    // The window rectangle is captured before leaving windowed mode; on the way back it is applied
    // after the reset, once the device is windowed again.
    if (type == SCREEN_FULL) {
        system_->GetWindowRect(window, &windowRect_);
        presentParameters_.windowed = false;
        ResetDevice();
    } else if (type == SCREEN_WINDOW) {
        presentParameters_.windowed = true;
        ResetDevice();
        system_->SetWindowRect(window, windowRect_);
    } else {
        // Any other type fails without touching presentParameters_ or the device.
        return false;
    }
    screenType_ = type;
    return true;
}

bool Renderer::SetTextureFilter(uint32_t stage, TextureFilter filter) {
    // Magnification and minification share one filter, and mipmap filtering is switched off on
    // every call.
    if (!IsValid() || stage >= kTextureStages || !InTable(kFilters, filter)) return false;
    const DeviceFilter f = kFilters[filter];
    device_->SetSamplerState(stage, SamplerState::MAG_FILTER, f);
    device_->SetSamplerState(stage, SamplerState::MIN_FILTER, f);
    device_->SetSamplerState(stage, SamplerState::MIP_FILTER, DeviceFilter::NONE);
    filters_[stage] = filter;
    return true;
}

bool Renderer::SetTexture(uint32_t stage, ITexture* texture) {
    if (!IsValid() || stage >= kTextureStages) return false;
    // The device gets the texture's device object, while textures_ records the engine texture for
    // GetTexture; null unbinds the stage.
    device_->SetTexture(stage, texture ? texture->GetDeviceTexture() : nullptr);
    textures_[stage] = Ref<ITexture>::Share(texture);
    return true;
}

bool Renderer::SetRenderTarget(uint32_t index, IRenderTarget* target) {
    if (!IsValid() || index >= kRenderTargets) return false;
    if (target) {
        // The device's own back buffer is saved the first time a user target replaces target 0,
        // and the viewport is sized to the new target.
        if (index == 0) {
            if (!defaultTarget_) defaultTarget_ = Ref<DeviceSurface>::Adopt(device_->GetRenderTarget(0));
            const Size2D<int32_t> size = target->GetSize();
            device_->SetViewport({0, 0, static_cast<uint32_t>(size.width), static_cast<uint32_t>(size.height),
                                  0.0f, 1.0f});
        }
        device_->SetRenderTarget(index, target->GetSurface());
    } else if (index != 0) {
        device_->SetRenderTarget(index, nullptr);
    } else if (defaultTarget_) {
        device_->SetRenderTarget(0, defaultTarget_.Get());
        defaultTarget_.Reset();
    }
    renderTargets_[index] = Ref<IRenderTarget>::Share(target);
    return true;
}

bool Renderer::SetDepthBuffer(IDepthBuffer* buffer) {
    if (!IsValid()) return false;
    if (buffer) {
        // The device's own depth surface is saved on the first replacement and restored, then
        // dropped, when null is set.
        if (!defaultDepth_) defaultDepth_ = Ref<DeviceSurface>::Adopt(device_->GetDepthStencilSurface());
        device_->SetDepthStencilSurface(buffer->GetSurface());
    } else if (defaultDepth_) {
        device_->SetDepthStencilSurface(defaultDepth_.Get());
        defaultDepth_.Reset();
    }
    depthBuffer_ = Ref<IDepthBuffer>::Share(buffer);
    return true;
}

bool Renderer::SetVertexStream(IVertexStream* stream) {
    if (!IsValid() || !stream) return false;
    DeviceVertexDeclaration* declaration = stream->GetDeclaration();
    // A stream without a declaration is rejected before any device state changes.
    if (!declaration) return false;
    device_->SetVertexDeclaration(declaration);
    // Each slot below the stream's count is bound at offset 0 with its buffer's stride; an empty
    // slot is bound to null with stride 0.
    for (uint32_t i = 0; i < stream->GetStreamCount(); ++i) {
        IVertexBuffer* buffer = stream->GetVertexBuffer(i);
        if (buffer) {
            device_->SetStreamSource(i, buffer->GetDeviceBuffer(), 0, buffer->GetStride());
        } else {
            device_->SetStreamSource(i, nullptr, 0, 0);
        }
    }
    return true;
}

bool Renderer::SetIndexBuffer(IIndexBuffer* buffer) {
    if (!IsValid() || !buffer) return false;
    device_->SetIndices(buffer->GetDeviceBuffer());
    return true;
}

// An out-of-range stage reads as FILTER_POINT here, and the two getters below give null, instead
// of indexing past the arrays.
TextureFilter Renderer::GetTextureFilter(uint32_t stage) {
    return stage < kTextureStages ? filters_[stage] : FILTER_POINT;
}

ITexture* Renderer::GetTexture(uint32_t stage) {
    return stage < kTextureStages ? textures_[stage].Get() : nullptr;
}

IRenderTarget* Renderer::GetRenderTarget(uint32_t index) {
    return index < kRenderTargets ? renderTargets_[index].Get() : nullptr;
}

DevicePrimitive Renderer::ToDevicePrimitiveType(PrimitiveType type) {
    switch (type) {
        case PRIMITIVE_POINT_LIST: return DevicePrimitive::POINT_LIST;
        case PRIMITIVE_LINE_LIST: return DevicePrimitive::LINE_LIST;
        case PRIMITIVE_LINE_STRIP: return DevicePrimitive::LINE_STRIP;
        case PRIMITIVE_TRIANGLE_LIST: return DevicePrimitive::TRIANGLE_LIST;
        case PRIMITIVE_TRIANGLE_STRIP: return DevicePrimitive::TRIANGLE_STRIP;
        case PRIMITIVE_TRIANGLE_FAN: return DevicePrimitive::TRIANGLE_FAN;
        // Unknown values map to INVALID, which the device interface defines as rejected by every
        // device.
        default: return DevicePrimitive::INVALID;
    }
}

bool Renderer::DrawPrimitive(PrimitiveType type, uint32_t startVertex, uint32_t primitiveCount) {
    if (!IsValid()) return false;
    device_->DrawPrimitive(ToDevicePrimitiveType(type), startVertex, primitiveCount);
    return true;
}

bool Renderer::DrawIndexedPrimitive(PrimitiveType type, uint32_t vertexCount, uint32_t startIndex,
                                    uint32_t primitiveCount) {
    if (!IsValid()) return false;
    // Base vertex and minimum index are fixed at 0, so indices address the bound vertex buffers
    // from their start.
    device_->DrawIndexedPrimitive(ToDevicePrimitiveType(type), 0, 0, vertexCount, startIndex, primitiveCount);
    return true;
}

IImageBuffer* Renderer::CreateScreenshot() {
    if (!IsValid()) return nullptr;
    // The image matches the back-buffer size and the A8R8G8B8 layout ReadBackBuffer writes.
    auto image = Ref<IImageBuffer>::Adopt(CreateImageBuffer(static_cast<int32_t>(presentParameters_.backBufferWidth),
                                                            static_cast<int32_t>(presentParameters_.backBufferHeight),
                                                            PIXELFORMAT_A8R8G8B8));
    if (!image) return nullptr;
    ImageLock* lock = image->Lock();
    const bool read = lock && device_->ReadBackBuffer(lock->bits, lock->pitch);
    // The image is unlocked whether or not the read succeeded; on failure the adopted reference
    // releases it, and on success Detach hands that reference to the caller.
    if (lock) image->Unlock();
    return read ? image.Detach() : nullptr;
}

VELL_API IRenderer* CreateRenderer(void* window, int32_t width, int32_t height, ScreenType type) {
    return CreateInitialized<Renderer, IRenderer>(window, width, height, type);
}

VELL_API IRenderer* CreateRenderer(void* window, const Size2D<int32_t>& size, ScreenType type) {
    return CreateRenderer(window, size.width, size.height, type);
}

}  // namespace vell
