/*
 * Implements the recording test doubles. RecordingDevice answers each Device call by appending a
 * "Name arg ..." line through Record and returning results the test has queued or configured. The
 * objects it makes come from Make, which gives each one a serial-numbered name and a zero-filled
 * byte block sized from pitch and height. Locks hand out that block, so bytes a caller writes
 * through a lock stay readable in the object. RecordingSystem logs device creation and window
 * rectangle calls into its own log, and the operator<< overloads print device enums by name,
 * falling back to the number for values past each name table.
 */
#include "tests/graphics/recording_device.h"

#include <cstring>

namespace vell::testing {

namespace {

// Every format other than the two listed counts as 4 bytes, including depth and index formats.
uint32_t BytesPerPixel(DeviceFormat f) {
    switch (f) {
        case DeviceFormat::R5G6B5: return 2;
        case DeviceFormat::R8G8B8: return 3;
        default: return 4;
    }
}

// Adds a reference before handing the pointer out, so the caller owns one reference and must
// release it. Null passes through unchanged.
template <class T>
T* Shared(T* object) {
    if (object) object->AddRef();
    return object;
}

// Yields null when the object is not a T, so an object made elsewhere fails the cast.
template <class T>
T* As(DeviceObject* object) {
    return dynamic_cast<T*>(object);
}

}  // namespace

// Gives "null" for a null pointer and "?" for an object that is not an Object, so log lines stay
// matchable either way.
std::string RecordingDevice::NameOf(DeviceObject* object) {
    if (!object) return "null";
    auto* o = dynamic_cast<Object*>(object);
    return o ? o->name : "?";
}

// The back buffer gets 4 bytes per pixel whatever its format, and the auto depth surface gets 2.
// They take serials 1 and 2 ("backbuffer1", "autodepth2"), so the first object a test creates is
// numbered 3. Both start as the current render target 0 and depth surface.
RecordingDevice::RecordingDevice(const PresentParameters& p) : parameters(p) {
    backBuffer = Ref<Surface>::Adopt(Make<Surface>("backbuffer", p.backBufferWidth, p.backBufferHeight,
                                                   p.backBufferFormat, 4));
    depthSurface = Ref<Surface>::Adopt(Make<Surface>("autodepth", p.backBufferWidth, p.backBufferHeight,
                                                     p.autoDepthStencilFormat, 2));
    target0_ = backBuffer;
    depth_ = depthSurface;
    // Make records nothing itself, and this leaves the log empty before the test's first call.
    log.clear();
}

// The held surfaces are released while the device's members still exist, because each Recorded
// destructor pushes "~name" onto this device's log. target0_ and depth_ go first, so the named
// members drop last.
RecordingDevice::~RecordingDevice() {
    target0_.Reset();
    depth_.Reset();
    backBuffer.Reset();
    depthSurface.Reset();
}

// Keeps lines whose start equals prefix, in log order. "Draw" would match DrawPrimitive and
// DrawIndexedPrimitive lines alike, and an empty prefix returns the whole log.
std::vector<std::string> RecordingDevice::Calls(const std::string& prefix) const {
    std::vector<std::string> calls;
    for (const auto& line : log) {
        if (line.compare(0, prefix.size(), prefix) == 0) calls.push_back(line);
    }
    return calls;
}

template <class T>
T* RecordingDevice::Make(const char* kind, uint32_t width, uint32_t height, DeviceFormat format,
                         uint32_t bytesPerPixel) {
    // Serials are pre-incremented and shared by every kind, so each object of one device gets a
    // distinct name.
    auto* object = new T(this, kind + std::to_string(++serial_));
    object->width = width;
    object->height = height;
    object->format = format;
    // Rounds each row up to a multiple of 4 bytes: width 3 at 3 bytes per pixel is 9 bytes, stored
    // as 12. A bytesPerPixel of 0 gives pitch 0 and no memory.
    object->pitch = static_cast<int32_t>((width * bytesPerPixel + 3) & ~3u);
    object->memory.resize(static_cast<size_t>(object->pitch) * height);
    return object;
}

// Takes queued answers front first, one per call, and answers OK once the queue is empty; the
// answer is logged. Present follows the same rule.
DeviceResult RecordingDevice::TestCooperativeLevel() {
    DeviceResult r = DeviceResult::OK;
    if (!cooperativeLevels.empty()) {
        r = cooperativeLevels.front();
        cooperativeLevels.erase(cooperativeLevels.begin());
    }
    Record("TestCooperativeLevel", r);
    return r;
}

// Logs the requested size and mode, stores the parameters and returns OK. The back buffer surface
// stays as it was made, while ReadBackBuffer fills by the new size.
DeviceResult RecordingDevice::Reset(const PresentParameters& p) {
    Record("Reset", p.backBufferWidth, p.backBufferHeight, p.windowed ? "windowed" : "fullscreen");
    parameters = p;
    return DeviceResult::OK;
}

DeviceResult RecordingDevice::Present() {
    DeviceResult r = DeviceResult::OK;
    if (!presentResults.empty()) {
        r = presentResults.front();
        presentResults.erase(presentResults.begin());
    }
    Record("Present", r);
    return r;
}

// Logs the color as uppercase hex without leading zeros: 0xFF00FF00 appears as "FF00FF00", and
// 0x0000FF00 as "FF00".
void RecordingDevice::ClearTarget(uint32_t argb) {
    std::ostringstream hex;
    hex << std::hex << std::uppercase << argb;
    Record("ClearTarget", hex.str());
}

// The call is logged even when refused; the result is false when the state is in rejectedStates.
bool RecordingDevice::SetRenderState(RenderState state, uint32_t value) {
    Record("SetRenderState", state, value);
    return rejectedStates.count(state) == 0;
}

bool RecordingDevice::SetSamplerState(uint32_t stage, SamplerState state, DeviceFilter filter) {
    Record("SetSamplerState", stage, state, filter);
    return true;
}

// Only index 0 is tracked. The surface returned carries an added reference that the caller must
// release, and other indices give null.
DeviceSurface* RecordingDevice::GetRenderTarget(uint32_t index) {
    Record("GetRenderTarget", index);
    return index == 0 ? Shared<DeviceSurface>(target0_.Get()) : nullptr;
}

void RecordingDevice::SetRenderTarget(uint32_t index, DeviceSurface* surface) {
    Record("SetRenderTarget", index, NameOf(surface));
    // As turns a surface of another type into null, which leaves target 0 empty; indices other
    // than 0 are logged and dropped.
    if (index == 0) target0_ = Ref<Surface>::Share(As<Surface>(surface));
}

DeviceSurface* RecordingDevice::GetDepthStencilSurface() {
    Record("GetDepthStencilSurface");
    return Shared<DeviceSurface>(depth_.Get());
}

void RecordingDevice::SetDepthStencilSurface(DeviceSurface* surface) {
    Record("SetDepthStencilSurface", NameOf(surface));
    depth_ = Ref<Surface>::Share(As<Surface>(surface));
}

void RecordingDevice::SetViewport(const Viewport& v) {
    Record("SetViewport", v.x, v.y, v.width, v.height, v.minZ, v.maxZ);
}

// Copies elements up to and including the one whose stream is kDeclarationEndStream, so the input
// must end with such an element. The logged count leaves the marker out, so two elements plus the
// marker log 2.
DeviceVertexDeclaration* RecordingDevice::CreateVertexDeclaration(const DeviceVertexElement* elements) {
    lastDeclaration.clear();
    for (const DeviceVertexElement* e = elements;; ++e) {
        lastDeclaration.push_back(*e);
        if (e->stream == kDeclarationEndStream) break;
    }
    auto* d = Make<Declaration>("declaration", 0, 0, DeviceFormat::UNKNOWN, 0);
    Record("CreateVertexDeclaration", lastDeclaration.size() - 1, d->name);
    return d;
}

// Fails only for DevicePrimitive::INVALID, after logging the call.
bool RecordingDevice::DrawPrimitive(DevicePrimitive type, uint32_t start, uint32_t count) {
    Record("DrawPrimitive", type, start, count);
    return type != DevicePrimitive::INVALID;
}

bool RecordingDevice::DrawIndexedPrimitive(DevicePrimitive type, int32_t base, uint32_t min, uint32_t vertices,
                                           uint32_t start, uint32_t count) {
    Record("DrawIndexedPrimitive", type, base, min, vertices, start, count);
    return type != DevicePrimitive::INVALID;
}

// Refusals are logged as "CreateTexture w h failed". With maxTextureSize 4096, a 4097 x 1 request
// is refused, as is any zero side or an UNKNOWN format.
DeviceTexture* RecordingDevice::CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                                              DeviceFormat format, DevicePool pool) {
    if (failCreation || format == DeviceFormat::UNKNOWN || width == 0 || height == 0 || width > maxTextureSize ||
        height > maxTextureSize) {
        Record("CreateTexture", width, height, "failed");
        return nullptr;
    }
    auto* t = Make<Texture>("texture", width, height, format, BytesPerPixel(format));
    Record("CreateTexture", width, height, levels, usage, format, pool, t->name);
    return t;
}

DeviceVertexBuffer* RecordingDevice::CreateVertexBuffer(uint32_t bytes, uint32_t usage, DevicePool pool) {
    if (failCreation) return nullptr;
    // Make rounds the pitch up to a multiple of 4, so the resize below trims memory back to
    // exactly bytes: 10 bytes gives a 12-byte block cut to 10. Failures here are not logged.
    auto* b = Make<VertexBuffer>("vertexbuffer", bytes, 1, DeviceFormat::UNKNOWN, 1);
    b->memory.resize(bytes);
    Record("CreateVertexBuffer", bytes, usage, pool, b->name);
    return b;
}

DeviceIndexBuffer* RecordingDevice::CreateIndexBuffer(uint32_t bytes, uint32_t usage, DeviceFormat format,
                                                      DevicePool pool) {
    if (failCreation) return nullptr;
    auto* b = Make<IndexBuffer>("indexbuffer", bytes, 1, format, 1);
    b->memory.resize(bytes);
    Record("CreateIndexBuffer", bytes, usage, format, pool, b->name);
    return b;
}

// Uses 2 bytes per pixel whatever the depth format.
DeviceSurface* RecordingDevice::CreateDepthStencilSurface(uint32_t width, uint32_t height, DeviceFormat format) {
    if (failCreation || format == DeviceFormat::UNKNOWN) return nullptr;
    auto* s = Make<Surface>("depth", width, height, format, 2);
    Record("CreateDepthStencilSurface", width, height, format, s->name);
    return s;
}

// Does not consult failCreation, so it succeeds even while the other creates fail.
DeviceSurface* RecordingDevice::CreateOffscreenPlainSurface(uint32_t width, uint32_t height, DeviceFormat format,
                                                            DevicePool pool) {
    auto* s = Make<Surface>("plain", width, height, format, BytesPerPixel(format));
    Record("CreateOffscreenPlainSurface", width, height, format, pool, s->name);
    return s;
}

// Makes a new surface with a fresh serial on every call, sized like the texture at any level. It
// has pitch 0 and no memory, so it shares none of the texture's bytes.
DeviceSurface* RecordingDevice::GetSurfaceLevel(DeviceTexture* texture, uint32_t level) {
    auto* t = As<Texture>(texture);
    auto* s = Make<Surface>("surface", t->width, t->height, t->format, 0);
    Record("GetSurfaceLevel", t->name, level, s->name);
    return s;
}

// Reports the texture's own size for every level.
bool RecordingDevice::GetLevelDesc(DeviceTexture* texture, uint32_t level, SurfaceDesc* desc) {
    auto* t = As<Texture>(texture);
    Record("GetLevelDesc", t->name, level);
    *desc = {t->width, t->height, t->format};
    return true;
}

// Only logs; no bytes move between the surfaces.
bool RecordingDevice::GetRenderTargetData(DeviceSurface* target, DeviceSurface* destination) {
    Record("GetRenderTargetData", NameOf(target), NameOf(destination));
    return true;
}

// Only logs, like GetRenderTargetData.
bool RecordingDevice::UpdateSurface(DeviceSurface* source, DeviceSurface* destination) {
    Record("UpdateSurface", NameOf(source), NameOf(destination));
    return true;
}

// Hands out the texture's own pitch and memory at any level, so whatever the caller writes stays
// in the texture object.
bool RecordingDevice::LockTexture(DeviceTexture* texture, uint32_t level, LockedRect* locked) {
    auto* t = As<Texture>(texture);
    Record("LockTexture", t->name, level);
    *locked = {t->pitch, t->memory.data()};
    return true;
}

bool RecordingDevice::UnlockTexture(DeviceTexture* texture, uint32_t level) {
    Record("UnlockTexture", NameOf(texture), level);
    return true;
}

bool RecordingDevice::LockSurface(DeviceSurface* surface, LockedRect* locked) {
    auto* s = As<Surface>(surface);
    Record("LockSurface", s->name);
    *locked = {s->pitch, s->memory.data()};
    return true;
}

bool RecordingDevice::UnlockSurface(DeviceSurface* surface) {
    Record("UnlockSurface", NameOf(surface));
    return true;
}

void* RecordingDevice::LockVertexBuffer(DeviceVertexBuffer* buffer) {
    auto* b = As<VertexBuffer>(buffer);
    Record("LockVertexBuffer", b->name);
    return b->memory.data();
}

bool RecordingDevice::UnlockVertexBuffer(DeviceVertexBuffer* buffer) {
    Record("UnlockVertexBuffer", NameOf(buffer));
    return true;
}

void* RecordingDevice::LockIndexBuffer(DeviceIndexBuffer* buffer) {
    auto* b = As<IndexBuffer>(buffer);
    Record("LockIndexBuffer", b->name);
    return b->memory.data();
}

bool RecordingDevice::UnlockIndexBuffer(DeviceIndexBuffer* buffer) {
    Record("UnlockIndexBuffer", NameOf(buffer));
    return true;
}

// Fills width x 4 bytes of each row with a fixed byte, for the height in parameters, stepping by
// the caller's pitch. bits must therefore hold that many rows of that pitch.
bool RecordingDevice::ReadBackBuffer(void* bits, int32_t pitch) {
    Record("ReadBackBuffer");
    for (uint32_t y = 0; y < parameters.backBufferHeight; ++y) {
        std::memset(static_cast<uint8_t*>(bits) + y * pitch, 0x5A, parameters.backBufferWidth * 4);
    }
    return true;
}

// Logs the attempt before any configured failure. On success, device points at the new device,
// whose creation reference goes to the caller.
Device* RecordingSystem::CreateDevice(const PresentParameters& parameters, bool hardware) {
    log.push_back(std::string("CreateDevice ") + (hardware ? "hardware" : "software"));
    if (hardware ? failHardware : failSoftware) return nullptr;
    device = new RecordingDevice(parameters);
    return device;
}

// Returns windowRect as the test set it.
bool RecordingSystem::GetWindowRect(void*, Rect2D<int32_t>* rect) {
    log.push_back("GetWindowRect");
    *rect = windowRect;
    return true;
}

// Only logs; windowRect is left unchanged.
bool RecordingSystem::SetWindowRect(void*, const Rect2D<int32_t>& rect) {
    log.push_back("SetWindowRect " + std::to_string(rect.left) + " " + std::to_string(rect.top) + " " +
                  std::to_string(rect.right) + " " + std::to_string(rect.bottom));
    return true;
}

}  // namespace vell::testing

namespace vell {

namespace {

// Indexes names by the enum's numeric value and prints the number itself for values past the
// table. The to_string temporary lives until the end of the full expression, so it outlasts the
// write.
template <class E, size_t N>
std::ostream& PutName(std::ostream& out, E value, const char* const (&names)[N]) {
    const auto i = static_cast<size_t>(value);
    return out << (i < N ? names[i] : std::to_string(i).c_str());
}

}  // namespace

std::ostream& operator<<(std::ostream& out, DeviceResult r) {
    static const char* const names[] = {"OK", "LOST", "NOT_RESET", "FAILED"};
    return PutName(out, r, names);
}

std::ostream& operator<<(std::ostream& out, DeviceFormat f) {
    static const char* const names[] = {"UNKNOWN", "R5G6B5", "R8G8B8", "X8R8G8B8", "A8R8G8B8",
                                        "D16",     "D32",    "INDEX16", "INDEX32"};
    return PutName(out, f, names);
}

std::ostream& operator<<(std::ostream& out, DevicePool p) {
    static const char* const names[] = {"DEFAULT", "MANAGED", "SYSTEM_MEMORY"};
    return PutName(out, p, names);
}

std::ostream& operator<<(std::ostream& out, RenderState s) {
    static const char* const names[] = {"ALPHA_TEST_ENABLE",  "Z_ENABLE", "Z_WRITE_ENABLE", "CULL_MODE",
                                        "ALPHA_BLEND_ENABLE", "BLEND_OP", "SRC_BLEND",      "DEST_BLEND"};
    return PutName(out, s, names);
}

std::ostream& operator<<(std::ostream& out, SamplerState s) {
    static const char* const names[] = {"MAG_FILTER", "MIN_FILTER", "MIP_FILTER"};
    return PutName(out, s, names);
}

std::ostream& operator<<(std::ostream& out, DeviceFilter f) {
    static const char* const names[] = {"NONE", "POINT", "LINEAR"};
    return PutName(out, f, names);
}

// Primitive types print as their number, except INVALID.
std::ostream& operator<<(std::ostream& out, DevicePrimitive p) {
    if (p == DevicePrimitive::INVALID) return out << "INVALID";
    return out << static_cast<uint32_t>(p);
}

}  // namespace vell
