/*
 * Declares the recording test doubles: RecordingDevice stands in for the rendering device and logs
 * each call, and RecordingSystem creates it and fakes the window rectangle. Tests set the answer
 * fields (queued results, rejected states, creation failure, texture limit) before driving the
 * code under test. They then read log or Calls to check the order and arguments of the calls. The
 * enum printers let Record write device values by name.
 */
#pragma once

#include <cstdlib>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/object/ref_counted.h"
#include "graphics/renderer/device.h"
#include "vell/ref.h"

namespace vell {

// Device values by name, for the call log.
std::ostream& operator<<(std::ostream& out, DeviceResult r);
std::ostream& operator<<(std::ostream& out, DeviceFormat f);
std::ostream& operator<<(std::ostream& out, DevicePool p);
std::ostream& operator<<(std::ostream& out, RenderState s);
std::ostream& operator<<(std::ostream& out, SamplerState s);
std::ostream& operator<<(std::ostream& out, DeviceFilter f);
std::ostream& operator<<(std::ostream& out, DevicePrimitive p);

}  // namespace vell

namespace vell::testing {

// A device that writes every call into a log, in the form
// "Name arg arg ...", and answers as the test tells it. Device objects are
// named by kind and serial number ("texture1", "surface3") and log their
// own destruction ("~texture1").
class RecordingDevice : public RefCounted<Device> {
public:
    // Bookkeeping shared by every recorded object. memory holds pitch x height bytes, or exactly
    // the requested byte count for vertex and index buffers.
    struct Object {
        std::string name;
        uint32_t width = 0;
        uint32_t height = 0;
        DeviceFormat format = DeviceFormat::UNKNOWN;
        std::vector<uint8_t> memory;
        int32_t pitch = 0;
    };
    // Joins a device interface type with Object, so NameOf can cross-cast from DeviceObject to
    // Object with dynamic_cast.
    template <class Base>
    class Recorded : public RefCounted<Base>, public Object {
    public:
        Recorded(RecordingDevice* device, std::string n) : device_(device) { name = std::move(n); }
        // Writes through the raw device_ pointer, holding no reference, so the recording device
        // must still exist when any of its objects is destroyed.
        ~Recorded() override { device_->log.push_back("~" + name); }
        RecordingDevice* device_;
    };
    using Texture = Recorded<DeviceTexture>;
    using Surface = Recorded<DeviceSurface>;
    using VertexBuffer = Recorded<DeviceVertexBuffer>;
    using IndexBuffer = Recorded<DeviceIndexBuffer>;
    using Declaration = Recorded<DeviceVertexDeclaration>;

    static std::string NameOf(DeviceObject* object);

    // What the device answers.
    std::vector<DeviceResult> presentResults;  // consumed front first; OK when empty
    // Answers for TestCooperativeLevel, consumed the same way as presentResults.
    std::vector<DeviceResult> cooperativeLevels;
    // SetRenderState returns false for these states, after logging them.
    std::set<RenderState> rejectedStates;
    // Makes CreateTexture, CreateVertexBuffer, CreateIndexBuffer and CreateDepthStencilSurface
    // return null; the other creates ignore it.
    bool failCreation = false;
    // CreateTexture refuses any larger side, and GetMaxTextureSize reports this value.
    uint32_t maxTextureSize = 4096;

    // One line per call plus a "~name" line for each destroyed object, in order.
    std::vector<std::string> log;
    // Set by the constructor and by Reset; ReadBackBuffer takes its size from here.
    PresentParameters parameters;
    Ref<Surface> backBuffer;
    Ref<Surface> depthSurface;
    // The last element list given to CreateVertexDeclaration, end marker included.
    std::vector<DeviceVertexElement> lastDeclaration;

    explicit RecordingDevice(const PresentParameters& p);
    ~RecordingDevice() override;
    // Log lines that start with prefix.
    std::vector<std::string> Calls(const std::string& prefix) const;

    DeviceResult TestCooperativeLevel() override;
    DeviceResult Reset(const PresentParameters& p) override;
    DeviceResult Present() override;
    // The comma expression records the call and then yields true.
    bool BeginScene() override { return Record("BeginScene"), true; }
    bool EndScene() override { return Record("EndScene"), true; }
    void ClearTarget(uint32_t argb) override;
    void ClearDepth(float z) override { Record("ClearDepth", z); }
    bool SetRenderState(RenderState state, uint32_t value) override;
    bool SetSamplerState(uint32_t stage, SamplerState state, DeviceFilter filter) override;
    void SetTexture(uint32_t stage, DeviceTexture* texture) override { Record("SetTexture", stage, NameOf(texture)); }
    DeviceSurface* GetRenderTarget(uint32_t index) override;
    void SetRenderTarget(uint32_t index, DeviceSurface* surface) override;
    DeviceSurface* GetDepthStencilSurface() override;
    void SetDepthStencilSurface(DeviceSurface* surface) override;
    void SetViewport(const Viewport& v) override;
    DeviceVertexDeclaration* CreateVertexDeclaration(const DeviceVertexElement* elements) override;
    void SetVertexDeclaration(DeviceVertexDeclaration* d) override { Record("SetVertexDeclaration", NameOf(d)); }
    void SetStreamSource(uint32_t stream, DeviceVertexBuffer* buffer, uint32_t offset, uint32_t stride) override {
        Record("SetStreamSource", stream, NameOf(buffer), offset, stride);
    }
    void SetIndices(DeviceIndexBuffer* buffer) override { Record("SetIndices", NameOf(buffer)); }
    bool DrawPrimitive(DevicePrimitive type, uint32_t start, uint32_t count) override;
    bool DrawIndexedPrimitive(DevicePrimitive type, int32_t base, uint32_t min, uint32_t vertices, uint32_t start,
                              uint32_t count) override;
    bool SetFVF(uint32_t fvf) override { return Record("SetFVF", fvf), true; }
    bool SetTextureStageState(uint32_t stage, TextureStageState state, uint32_t value) override {
        // The stage state is logged as a number because it has no name printer.
        return Record("SetTextureStageState", stage, static_cast<uint32_t>(state), value), true;
    }
    // Logs only the count and stride; the vertex data is never read.
    void SetUserVertices(const void*, uint32_t count, uint32_t stride) override {
        Record("SetUserVertices", count, stride);
    }
    bool DrawUserPrimitive(DevicePrimitive type, uint32_t start, uint32_t count) override {
        return Record("DrawUserPrimitive", type, start, count), true;
    }
    DeviceTexture* CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, DeviceFormat format,
                                 DevicePool pool) override;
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
    uint32_t GetMaxTextureSize() override { return maxTextureSize; }
    bool ReadBackBuffer(void* bits, int32_t pitch) override;

    // Writes the name, then each argument after a space through operator<<, using the enum
    // printers for device values. A call with no arguments logs the bare name.
    template <class... Args>
    void Record(const char* name, const Args&... args) {
        std::ostringstream line;
        line << name;
        ((line << ' ' << args), ...);
        log.push_back(line.str());
    }

private:
    template <class T>
    T* Make(const char* kind, uint32_t width, uint32_t height, DeviceFormat format, uint32_t bytesPerPixel);

    // One counter covers all kinds, so names number in creation order across kinds.
    int serial_ = 0;
    // The current render target 0 and depth surface, kept apart from backBuffer and depthSurface
    // so that the Set calls can change them.
    Ref<Surface> target0_;
    Ref<Surface> depth_;
};

// Stands before RecordingDevice as the GL system stands before GlDevice.
class RecordingSystem : public RefCounted<DeviceSystem> {
public:
    bool failHardware = false;
    bool failSoftware = false;
    // Returned by GetWindowRect; SetWindowRect logs but does not change it.
    Rect2D<int32_t> windowRect{10, 20, 330, 260};
    std::vector<std::string> log;
    RecordingDevice* device = nullptr;  // the last one made (borrowed)

    // Always answers X8R8G8B8.
    bool GetDisplayFormat(DeviceFormat* format) override {
        *format = DeviceFormat::X8R8G8B8;
        return true;
    }
    Device* CreateDevice(const PresentParameters& parameters, bool hardware) override;
    bool GetWindowRect(void*, Rect2D<int32_t>* rect) override;
    bool SetWindowRect(void*, const Rect2D<int32_t>& rect) override;
};

}  // namespace vell::testing
