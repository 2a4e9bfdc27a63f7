#pragma once

#include <cstdint>
#include <string>

#include "graphics/renderer/fixed_function.h"
#include "vell/types.h"

namespace vell {

// The graphics device as the renderer and its resources see it: exactly the
// operations they use, in the engine's own terms. GlDevice (graphics/gl/)
// implements it on OpenGL; the tests implement it with a recording device.

enum class DeviceResult : uint32_t {
    OK,
    LOST,       // the device was lost; resources in the default pool are gone
    NOT_RESET,  // lost, and ready to be reset now
    FAILED,
};

enum class DeviceFormat : uint32_t {
    UNKNOWN,
    R5G6B5,
    R8G8B8,
    X8R8G8B8,
    A8R8G8B8,
    D16,
    D32,
    INDEX16,
    INDEX32,
};

enum class DevicePool : uint32_t {
    DEFAULT,  // device memory only: lost with the device
    MANAGED,  // the device keeps a system copy and survives a loss
    SYSTEM_MEMORY,
};

enum DeviceUsage : uint32_t {
    USAGE_NONE = 0,
    USAGE_RENDER_TARGET = 1,
    USAGE_WRITE_ONLY = 2,
};

enum class RenderState : uint32_t {
    ALPHA_TEST_ENABLE,
    Z_ENABLE,
    Z_WRITE_ENABLE,
    CULL_MODE,  // DeviceCull
    ALPHA_BLEND_ENABLE,
    BLEND_OP,    // DeviceBlendOp
    SRC_BLEND,   // DeviceBlend
    DEST_BLEND,  // DeviceBlend
};

enum DeviceCull : uint32_t { DEVICE_CULL_NONE, DEVICE_CULL_CLOCKWISE, DEVICE_CULL_COUNTERCLOCKWISE };
enum DeviceBlendOp : uint32_t { DEVICE_BLENDOP_ADD, DEVICE_BLENDOP_REVERSE_SUBTRACT };
enum DeviceBlend : uint32_t { DEVICE_BLEND_ZERO, DEVICE_BLEND_ONE, DEVICE_BLEND_SRC_ALPHA, DEVICE_BLEND_INV_SRC_ALPHA };

enum class SamplerState : uint32_t { MAG_FILTER, MIN_FILTER, MIP_FILTER };
enum class DeviceFilter : uint32_t { NONE, POINT, LINEAR };

enum class DevicePrimitive : uint32_t {
    POINT_LIST = 1,
    LINE_LIST,
    LINE_STRIP,
    TRIANGLE_LIST,
    TRIANGLE_STRIP,
    TRIANGLE_FAN,
    INVALID = 0x7FFFFFFF,  // the marker every device rejects
};

// Vertex declaration entries; the numbering of types and usages is the
// conventional device numbering, ended by an entry with stream 0xFF.
enum DeclType : uint8_t {
    DECLTYPE_FLOAT1 = 0,
    DECLTYPE_FLOAT2 = 1,
    DECLTYPE_FLOAT3 = 2,
    DECLTYPE_FLOAT4 = 3,
    DECLTYPE_COLOR = 4,
    DECLTYPE_UBYTE4 = 5,
    DECLTYPE_UNUSED = 17,
};
enum DeclUsage : uint8_t {
    DECLUSAGE_POSITION = 0,
    DECLUSAGE_BLENDWEIGHT = 1,
    DECLUSAGE_BLENDINDICES = 2,
    DECLUSAGE_NORMAL = 3,
    DECLUSAGE_TEXCOORD = 5,
    DECLUSAGE_COLOR = 10,
};
struct DeviceVertexElement {
    uint16_t stream = 0;
    uint16_t offset = 0;
    uint8_t type = 0;
    uint8_t method = 0;
    uint8_t usage = 0;
    uint8_t usageIndex = 0;
};
constexpr uint16_t kDeclarationEndStream = 0xFF;

struct PresentParameters {
    uint32_t backBufferWidth = 0;
    uint32_t backBufferHeight = 0;
    DeviceFormat backBufferFormat = DeviceFormat::UNKNOWN;
    uint32_t backBufferCount = 0;
    void* window = nullptr;
    bool windowed = false;
    bool autoDepthStencil = false;
    DeviceFormat autoDepthStencilFormat = DeviceFormat::UNKNOWN;
    bool presentImmediately = false;  // no wait for the vertical retrace
};

struct Viewport {
    uint32_t x = 0;
    uint32_t y = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    float minZ = 0.0f;
    float maxZ = 1.0f;
};

struct SurfaceDesc {
    uint32_t width = 0;
    uint32_t height = 0;
    DeviceFormat format = DeviceFormat::UNKNOWN;
};

struct LockedRect {
    int32_t pitch = 0;
    void* bits = nullptr;
};

// Device objects are reference counted like engine objects; the device made
// them and is the only one that looks inside.
class DeviceObject {
public:
    virtual ~DeviceObject() = default;
    virtual int32_t AddRef() = 0;
    virtual int32_t Release() = 0;
};
class DeviceTexture : public DeviceObject {};
class DeviceSurface : public DeviceObject {};
class DeviceVertexBuffer : public DeviceObject {};
class DeviceIndexBuffer : public DeviceObject {};
class DeviceVertexDeclaration : public DeviceObject {};
class DeviceEffect;  // graphics/device_effect.h

class Device {
public:
    virtual ~Device() = default;
    virtual int32_t AddRef() = 0;
    virtual int32_t Release() = 0;

    virtual DeviceResult TestCooperativeLevel() = 0;
    virtual DeviceResult Reset(const PresentParameters& parameters) = 0;
    virtual DeviceResult Present() = 0;
    virtual bool BeginScene() = 0;
    virtual bool EndScene() = 0;
    virtual void ClearTarget(uint32_t argb) = 0;
    virtual void ClearDepth(float z) = 0;

    // False when the device rejects the state or value.
    virtual bool SetRenderState(RenderState state, uint32_t value) = 0;
    virtual bool SetSamplerState(uint32_t stage, SamplerState state, DeviceFilter filter) = 0;
    virtual void SetTexture(uint32_t stage, DeviceTexture* texture) = 0;

    // Getters return a new reference.
    virtual DeviceSurface* GetRenderTarget(uint32_t index) = 0;
    // Setting target 0 also resets the viewport to the whole target.
    virtual void SetRenderTarget(uint32_t index, DeviceSurface* surface) = 0;
    virtual DeviceSurface* GetDepthStencilSurface() = 0;
    virtual void SetDepthStencilSurface(DeviceSurface* surface) = 0;
    virtual void SetViewport(const Viewport& viewport) = 0;

    virtual DeviceVertexDeclaration* CreateVertexDeclaration(const DeviceVertexElement* elements) = 0;
    virtual void SetVertexDeclaration(DeviceVertexDeclaration* declaration) = 0;
    virtual void SetStreamSource(uint32_t stream, DeviceVertexBuffer* buffer, uint32_t offset,
                                 uint32_t stride) = 0;
    virtual void SetIndices(DeviceIndexBuffer* buffer) = 0;
    virtual bool DrawPrimitive(DevicePrimitive type, uint32_t startVertex, uint32_t primitiveCount) = 0;
    virtual bool DrawIndexedPrimitive(DevicePrimitive type, int32_t baseVertex, uint32_t minIndex,
                                      uint32_t vertexCount, uint32_t startIndex,
                                      uint32_t primitiveCount) = 0;

    // Fixed-function drawing from caller memory. SetUserVertices hands over
    // the vertices that the DrawUserPrimitive calls after it read; they must
    // stay unchanged until those draws are issued.
    virtual bool SetFVF(uint32_t fvf) = 0;
    virtual bool SetTextureStageState(uint32_t stage, TextureStageState state, uint32_t value) = 0;
    virtual void SetUserVertices(const void* vertices, uint32_t count, uint32_t stride) = 0;
    virtual bool DrawUserPrimitive(DevicePrimitive type, uint32_t startVertex, uint32_t primitiveCount) = 0;

    // levels 0 asks for the whole mipmap chain.
    virtual DeviceTexture* CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                                         DeviceFormat format, DevicePool pool) = 0;
    virtual DeviceVertexBuffer* CreateVertexBuffer(uint32_t bytes, uint32_t usage, DevicePool pool) = 0;
    virtual DeviceIndexBuffer* CreateIndexBuffer(uint32_t bytes, uint32_t usage, DeviceFormat format,
                                                 DevicePool pool) = 0;
    virtual DeviceSurface* CreateDepthStencilSurface(uint32_t width, uint32_t height, DeviceFormat format) = 0;
    virtual DeviceSurface* CreateOffscreenPlainSurface(uint32_t width, uint32_t height, DeviceFormat format,
                                                      DevicePool pool) = 0;
    virtual DeviceSurface* GetSurfaceLevel(DeviceTexture* texture, uint32_t level) = 0;
    virtual bool GetLevelDesc(DeviceTexture* texture, uint32_t level, SurfaceDesc* desc) = 0;
    virtual bool GetRenderTargetData(DeviceSurface* target, DeviceSurface* destination) = 0;
    virtual bool UpdateSurface(DeviceSurface* source, DeviceSurface* destination) = 0;

    virtual bool LockTexture(DeviceTexture* texture, uint32_t level, LockedRect* locked) = 0;
    virtual bool UnlockTexture(DeviceTexture* texture, uint32_t level) = 0;
    virtual bool LockSurface(DeviceSurface* surface, LockedRect* locked) = 0;
    virtual bool UnlockSurface(DeviceSurface* surface) = 0;
    virtual void* LockVertexBuffer(DeviceVertexBuffer* buffer) = 0;
    virtual bool UnlockVertexBuffer(DeviceVertexBuffer* buffer) = 0;
    virtual void* LockIndexBuffer(DeviceIndexBuffer* buffer) = 0;
    virtual bool UnlockIndexBuffer(DeviceIndexBuffer* buffer) = 0;

    // The largest texture side the device accepts.
    virtual uint32_t GetMaxTextureSize() = 0;
    // Copies the back buffer, top row first, as A8R8G8B8 pixels.
    virtual bool ReadBackBuffer(void* bits, int32_t pitch) = 0;

    // Compiles an effect file (docs/effects.md); the compiler's messages go
    // to messages, on failure or not. A device without programmable stages
    // has no effects.
    virtual DeviceEffect* CreateEffect(const void*, uint32_t, std::string* messages) {
        *messages = "this device has no effects";
        return nullptr;
    }
};

// What stands before a device: the display query, device creation, and the
// window's outer rectangle kept across a full-screen switch.
class DeviceSystem {
public:
    virtual ~DeviceSystem() = default;
    virtual int32_t AddRef() = 0;
    virtual int32_t Release() = 0;

    virtual bool GetDisplayFormat(DeviceFormat* format) = 0;
    virtual Device* CreateDevice(const PresentParameters& parameters, bool hardwareVertexProcessing) = 0;
    virtual bool GetWindowRect(void* window, Rect2D<int32_t>* rect) = 0;
    // Moves and sizes the window, raises and shows it.
    virtual bool SetWindowRect(void* window, const Rect2D<int32_t>& rect) = 0;
};

// The OpenGL system (graphics/gl/).
DeviceSystem* CreateGlDeviceSystem();

}  // namespace vell
