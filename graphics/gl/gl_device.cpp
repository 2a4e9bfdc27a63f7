/*
 * Implements the device interface on OpenGL 3.3 through one context. Render targets are textures
 * attached to a private draw framebuffer; the back buffer is one such texture, which Present
 * scales and blits into the window. The setters for targets, depth and vertex streams mostly
 * record references, and BindTargets and PrepareDraw turn them into GL state just before each
 * clear or draw. Managed textures, vertex buffers and index buffers keep a CPU copy that Lock
 * hands out and Unlock uploads whole. Uploads bind on a spare texture unit so the stage bindings
 * stay untouched.
 */
#include "graphics/gl/gl_device.h"

#include <algorithm>

namespace vell {

namespace {

// Uploads and read-backs bind textures on a unit no stage uses.
constexpr GLenum kScratchUnit = GL_TEXTURE0 + GlDevice::kStages;

// GL_ZERO is itself 0, so 0 is both the ZERO factor and the result for an unknown value;
// SetRenderState tells them apart by the input value.
GLenum ToGlBlend(uint32_t blend) {
    switch (blend) {
        case DEVICE_BLEND_ZERO: return GL_ZERO;
        case DEVICE_BLEND_ONE: return GL_ONE;
        case DEVICE_BLEND_SRC_ALPHA: return GL_SRC_ALPHA;
        case DEVICE_BLEND_INV_SRC_ALPHA: return GL_ONE_MINUS_SRC_ALPHA;
        default: return 0;
    }
}

struct GlPrimitive {
    GLenum mode;
    uint32_t vertices;  // 0: not a primitive type
};

// Turns a primitive count into a vertex count. 4 triangles take 12 vertices as a list but 6 as a
// strip or fan, and 3 lines take 6 as a list or 4 as a strip.
GlPrimitive ToGlPrimitive(DevicePrimitive type, uint32_t count) {
    switch (type) {
        case DevicePrimitive::POINT_LIST: return {GL_POINTS, count};
        case DevicePrimitive::LINE_LIST: return {GL_LINES, count * 2};
        case DevicePrimitive::LINE_STRIP: return {GL_LINE_STRIP, count + 1};
        case DevicePrimitive::TRIANGLE_LIST: return {GL_TRIANGLES, count * 3};
        case DevicePrimitive::TRIANGLE_STRIP: return {GL_TRIANGLE_STRIP, count + 2};
        case DevicePrimitive::TRIANGLE_FAN: return {GL_TRIANGLE_FAN, count + 2};
        default: return {0, 0};
    }
}

struct GlAttribute {
    GLuint location;
    GLint size;
    GLenum type;
    GLboolean normalized;
};

// Only the elements the program reads: usage index 0 of position, colour
// and texture coordinates.
bool ToGlAttribute(const DeviceVertexElement& e, GlAttribute* out) {
    if (e.usageIndex != 0) return false;
    // A three-float position gets w = 1 from GL's default fourth component. Passing GL_BGRA as the
    // size makes GL read the four bytes in that order and normalise them to 0..1.
    if (e.usage == DECLUSAGE_POSITION && (e.type == DECLTYPE_FLOAT4 || e.type == DECLTYPE_FLOAT3)) {
        *out = {GlProgram::kPosition, e.type == DECLTYPE_FLOAT4 ? 4 : 3, GL_FLOAT, GL_FALSE};
    } else if (e.usage == DECLUSAGE_COLOR && e.type == DECLTYPE_COLOR) {
        // The colour's bytes are blue, green, red, alpha.
        *out = {GlProgram::kColor, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE};
    } else if (e.usage == DECLUSAGE_TEXCOORD && e.type == DECLTYPE_FLOAT2) {
        *out = {GlProgram::kTexCoord, 2, GL_FLOAT, GL_FALSE};
    } else {
        // PrepareDraw skips elements of any other usage or type instead of rejecting them.
        return false;
    }
    return true;
}

// Unchecked cast: every object handed to the device must have been created by it.
template <class T>
T* As(DeviceObject* object) {
    return static_cast<T*>(object);
}

// Getters return a new reference that the caller releases, while the device's own Ref keeps its
// reference.
template <class T>
T* Shared(T* object) {
    if (object) object->AddRef();
    return object;
}

}  // namespace

GlDevice::~GlDevice() {
    // Nothing was created if there is no context. Names never generated are 0, which the GL delete
    // calls ignore, so a half-finished Initialize is still undone.
    if (!context_) return;
    context_->MakeCurrent();
    glDeleteFramebuffers(1, &framebuffer_);
    glDeleteFramebuffers(1, &readFramebuffer_);
    glDeleteVertexArrays(1, &vertexArray_);
    glDeleteSamplers(kStages, samplers_.data());
}

bool GlDevice::Initialize(const PresentParameters& parameters) {
    context_ = GlContext::Create(static_cast<SDL_Window*>(parameters.window));
    if (!context_) return false;
    GLint maxSize = 0;
    // Read before CreateBackBuffer, because CreateTexture and CreateDepthStencilSurface reject
    // sizes above maxTextureSize_.
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    maxTextureSize_ = static_cast<uint32_t>(maxSize);
    if (!program_.Build()) return false;
    glGenFramebuffers(1, &framebuffer_);
    glGenFramebuffers(1, &readFramebuffer_);
    glGenVertexArrays(1, &vertexArray_);
    glGenSamplers(kStages, samplers_.data());
    // Each stage gets its own sampler object, which overrides the filters of the bound texture;
    // all samplers start at nearest.
    for (uint32_t stage = 0; stage < kStages; ++stage) {
        glSamplerParameteri(samplers_[stage], GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glSamplerParameteri(samplers_[stage], GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glBindSampler(stage, samplers_[stage]);
    }
    // The private framebuffer stays bound for drawing at all times except inside Present.
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer_);
    // With LEQUAL, a fragment at the same depth as the stored one still passes.
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_DEPTH_TEST);
    if (!CreateBackBuffer(parameters.backBufferWidth, parameters.backBufferHeight)) return false;
    // Stored after the back buffer exists; Reset compares its sizes against these.
    parameters_ = parameters;
    ApplyWindowMode(parameters.windowed);
    // Any GL error raised since the context was made fails Initialize.
    return glGetError() == GL_NO_ERROR;
}

// Builds a render-target texture, its level-0 surface and a D16 depth buffer of the same size. It
// then points slot 0 and the depth slot at them, clears slots 1 onward and sets a viewport over
// the whole buffer.
bool GlDevice::CreateBackBuffer(uint32_t width, uint32_t height) {
    auto texture = Ref<DeviceTexture>::Adopt(
        CreateTexture(width, height, 1, USAGE_RENDER_TARGET, DeviceFormat::X8R8G8B8, DevicePool::DEFAULT));
    if (!texture) return false;
    // The surface holds its own reference to the texture, so the local Ref can release it on
    // return.
    backBuffer_ = Ref<GlSurface>::Adopt(As<GlSurface>(GetSurfaceLevel(texture.Get(), 0)));
    backDepth_ = Ref<GlSurface>::Adopt(As<GlSurface>(CreateDepthStencilSurface(width, height, DeviceFormat::D16)));
    if (!backDepth_) return false;
    targets_[0] = backBuffer_;
    for (uint32_t i = 1; i < kTargets; ++i) targets_[i].Reset();
    depth_ = backDepth_;
    targetsDirty_ = true;
    viewport_ = {0, 0, width, height, 0.0f, 1.0f};
    ApplyViewport();
    return true;
}

// Fullscreen uses the desktop's mode; the back buffer keeps its size and Present scales it to fit.
// SDL returns 0 on success.
bool GlDevice::ApplyWindowMode(bool windowed) {
    return SDL_SetWindowFullscreen(context_->GetWindow(), windowed ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) == 0;
}

DeviceResult GlDevice::Reset(const PresentParameters& parameters) {
    context_->MakeCurrent();
    if (!ApplyWindowMode(parameters.windowed)) return DeviceResult::FAILED;
    // Only a size change rebuilds the back buffer, and a rebuild also resets every render target
    // slot and the depth slot. Otherwise the targets and contents stay as they are.
    if (parameters.backBufferWidth != parameters_.backBufferWidth ||
        parameters.backBufferHeight != parameters_.backBufferHeight) {
        if (!CreateBackBuffer(parameters.backBufferWidth, parameters.backBufferHeight)) return DeviceResult::FAILED;
    }
    parameters_ = parameters;
    return DeviceResult::OK;
}

DeviceResult GlDevice::Present() {
    context_->MakeCurrent();
    SDL_Window* window = context_->GetWindow();
    int drawableWidth = 0;
    int drawableHeight = 0;
    SDL_GL_GetDrawableSize(window, &drawableWidth, &drawableHeight);
    const auto width = static_cast<float>(backBuffer_->width_);
    const auto height = static_cast<float>(backBuffer_->height_);
    // Fits the back buffer into the drawable, keeping its aspect and centring it between black
    // bars. For example, 640 by 480 in 1920 by 1080 gives a scale of 2.25 and a 1440 by 1080
    // picture at x 240, y 0.
    const float scale = std::min(drawableWidth / width, drawableHeight / height);
    const auto w = static_cast<GLint>(width * scale);
    const auto h = static_cast<GLint>(height * scale);
    const GLint x = (drawableWidth - w) / 2;
    const GLint y = (drawableHeight - h) / 2;

    // The window's framebuffer is cleared whole first so that the bars are black.
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glViewport(0, 0, drawableWidth, drawableHeight);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, readFramebuffer_);
    // The back buffer's texture is attached to the read framebuffer as the blit source.
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                           backBuffer_->texture_->name_, 0);
    // Row 0 of the back buffer is the top of the picture: flip once here.
    const GLenum filter = scale == 1.0f ? GL_NEAREST : GL_LINEAR;
    glBlitFramebuffer(0, 0, static_cast<GLint>(width), static_cast<GLint>(height), x, y + h, x + w, y,
                      GL_COLOR_BUFFER_BIT, filter);
    SDL_GL_SwapWindow(window);
    // Rebinds the private framebuffer and restores the viewport, both of which were changed for
    // the window above.
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer_);
    ApplyViewport();
    return DeviceResult::OK;
}

// The scene calls only track a flag that refuses nesting.
bool GlDevice::BeginScene() {
    if (inScene_) return false;
    inScene_ = true;
    return true;
}

bool GlDevice::EndScene() {
    if (!inScene_) return false;
    inScene_ = false;
    return true;
}

// The setters only mark targetsDirty_. Each clear and draw calls this first, so several target
// changes cost one rebind.
void GlDevice::BindTargets() {
    if (!targetsDirty_) return;
    GLenum drawBuffers[kTargets];
    for (uint32_t i = 0; i < kTargets; ++i) {
        const GLuint name = targets_[i] ? targets_[i]->texture_->name_ : 0;
        glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + i, GL_TEXTURE_2D, name, 0);
        // Empty slots get GL_NONE, so fragment outputs for them are dropped.
        drawBuffers[i] = name ? GL_COLOR_ATTACHMENT0 + i : GL_NONE;
    }
    glDrawBuffers(kTargets, drawBuffers);
    // GL draws only where all attachments overlap; a depth buffer smaller than
    // the target (the back buffer's, under a larger render target) is left off
    // rather than cropping the picture.
    const bool depthCovers = depth_ && targets_[0] && depth_->width_ >= targets_[0]->width_ &&
                             depth_->height_ >= targets_[0]->height_;
    glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                              depthCovers ? depth_->renderbuffer_ : 0);
    targetsDirty_ = false;
}

// Rows are stored top first and flipped only at Present, so the viewport's y counts from the top
// of the target with no conversion.
void GlDevice::ApplyViewport() {
    glViewport(static_cast<GLint>(viewport_.x), static_cast<GLint>(viewport_.y),
               static_cast<GLsizei>(viewport_.width), static_cast<GLsizei>(viewport_.height));
    glDepthRange(viewport_.minZ, viewport_.maxZ);
}

void GlDevice::ClearTarget(uint32_t argb) {
    context_->MakeCurrent();
    BindTargets();
    // A clear covers the viewport, not the whole target.
    glEnable(GL_SCISSOR_TEST);
    glScissor(static_cast<GLint>(viewport_.x), static_cast<GLint>(viewport_.y),
              static_cast<GLsizei>(viewport_.width), static_cast<GLsizei>(viewport_.height));
    // Unpacks alpha, red, green and blue from the high byte down: 0x80FF0000 gives red 1, green 0,
    // blue 0 and alpha 128/255, about 0.502.
    glClearColor(((argb >> 16) & 0xFF) / 255.0f, ((argb >> 8) & 0xFF) / 255.0f, (argb & 0xFF) / 255.0f,
                 (argb >> 24) / 255.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // The scissor test is turned off again because draws never set a scissor rectangle.
    glDisable(GL_SCISSOR_TEST);
}

void GlDevice::ClearDepth(float z) {
    context_->MakeCurrent();
    BindTargets();
    glEnable(GL_SCISSOR_TEST);
    glScissor(static_cast<GLint>(viewport_.x), static_cast<GLint>(viewport_.y),
              static_cast<GLsizei>(viewport_.width), static_cast<GLsizei>(viewport_.height));
    // Clearing writes depth whatever the depth-write state says.
    glDepthMask(GL_TRUE);
    glClearDepth(z);
    glClear(GL_DEPTH_BUFFER_BIT);
    // Restores the mask that the last Z_WRITE_ENABLE asked for, which is why that state is kept in
    // depthWrite_.
    glDepthMask(depthWrite_ ? GL_TRUE : GL_FALSE);
    glDisable(GL_SCISSOR_TEST);
}

bool GlDevice::SetRenderState(RenderState state, uint32_t value) {
    context_->MakeCurrent();
    const auto enable = [value](GLenum capability) {
        // Values above 1 are refused before GL is touched.
        if (value > 1) return false;
        value ? glEnable(capability) : glDisable(capability);
        return true;
    };
    switch (state) {
        case RenderState::ALPHA_TEST_ENABLE:
            // The comparison stays at its default, "always", so the test never discards.
            return value <= 1;
        case RenderState::Z_ENABLE: return enable(GL_DEPTH_TEST);
        case RenderState::Z_WRITE_ENABLE:
            if (value > 1) return false;
            depthWrite_ = value != 0;
            glDepthMask(depthWrite_ ? GL_TRUE : GL_FALSE);
            return true;
        case RenderState::CULL_MODE:
            // Pixel rows run downwards in GL's upward space, so the screen's
            // clockwise is GL's counter-clockwise, its front face.
            if (value == DEVICE_CULL_NONE) {
                glDisable(GL_CULL_FACE);
            } else if (value == DEVICE_CULL_CLOCKWISE || value == DEVICE_CULL_COUNTERCLOCKWISE) {
                glEnable(GL_CULL_FACE);
                glCullFace(value == DEVICE_CULL_CLOCKWISE ? GL_FRONT : GL_BACK);
            } else {
                return false;
            }
            return true;
        case RenderState::ALPHA_BLEND_ENABLE: return enable(GL_BLEND);
        case RenderState::BLEND_OP:
            if (value == DEVICE_BLENDOP_ADD) {
                glBlendEquation(GL_FUNC_ADD);
            } else if (value == DEVICE_BLENDOP_REVERSE_SUBTRACT) {
                glBlendEquation(GL_FUNC_REVERSE_SUBTRACT);
            } else {
                return false;
            }
            return true;
        case RenderState::SRC_BLEND:
        case RenderState::DEST_BLEND: {
            const GLenum factor = ToGlBlend(value);
            if (!factor && value != DEVICE_BLEND_ZERO) return false;
            // glBlendFunc sets both factors, for colour and alpha alike, so the other current
            // factor is read back and passed through unchanged.
            GLint source = 0;
            GLint destination = 0;
            glGetIntegerv(GL_BLEND_SRC_RGB, &source);
            glGetIntegerv(GL_BLEND_DST_RGB, &destination);
            if (state == RenderState::SRC_BLEND) {
                glBlendFunc(factor, static_cast<GLenum>(destination));
            } else {
                glBlendFunc(static_cast<GLenum>(source), factor);
            }
            return true;
        }
    }
    // Any other state is unsupported and reports false.
    return false;
}

bool GlDevice::SetSamplerState(uint32_t stage, SamplerState state, DeviceFilter filter) {
    if (stage >= kStages) return false;
    context_->MakeCurrent();
    // Any filter other than LINEAR, NONE included, maps to nearest here; NONE is then refused for
    // magnification and minification.
    const GLint glFilter = filter == DeviceFilter::LINEAR ? GL_LINEAR : GL_NEAREST;
    switch (state) {
        case SamplerState::MAG_FILTER:
            if (filter == DeviceFilter::NONE) return false;
            glSamplerParameteri(samplers_[stage], GL_TEXTURE_MAG_FILTER, glFilter);
            return true;
        case SamplerState::MIN_FILTER:
            if (filter == DeviceFilter::NONE) return false;
            glSamplerParameteri(samplers_[stage], GL_TEXTURE_MIN_FILTER, glFilter);
            return true;
        case SamplerState::MIP_FILTER:
            // Textures here have only their top level, so no mip filter applies.
            return true;
    }
    return false;
}

void GlDevice::SetTexture(uint32_t stage, DeviceTexture* texture) {
    if (stage >= kStages) return;
    context_->MakeCurrent();
    auto* t = As<GlTexture>(texture);
    // The active unit stays at this stage afterwards; uploads select the scratch unit themselves.
    glActiveTexture(GL_TEXTURE0 + stage);
    glBindTexture(GL_TEXTURE_2D, t ? t->name_ : 0);
    // The reference keeps the texture alive while it is bound. Stage 0's texture also decides
    // whether the built-in program samples.
    textures_[stage] = Ref<GlTexture>::Share(t);
}

DeviceSurface* GlDevice::GetRenderTarget(uint32_t index) {
    // An index out of range or an empty slot gives null.
    return index < kTargets ? Shared<GlSurface>(targets_[index].Get()) : nullptr;
}

void GlDevice::SetRenderTarget(uint32_t index, DeviceSurface* surface) {
    auto* s = As<GlSurface>(surface);
    // Bad calls are ignored. Slot 0 can never be emptied, because the viewport and the depth check
    // in BindTargets use it, and only texture-level surfaces can be targets.
    if (index >= kTargets || (s && s->kind_ != GlSurface::TEXTURE_LEVEL) || (index == 0 && !s)) return;
    context_->MakeCurrent();
    targets_[index] = Ref<GlSurface>::Share(s);
    targetsDirty_ = true;
    if (index == 0) {
        // Setting slot 0 resets the viewport to cover the whole new target.
        viewport_ = {0, 0, s->width_, s->height_, 0.0f, 1.0f};
        ApplyViewport();
    }
}

DeviceSurface* GlDevice::GetDepthStencilSurface() { return Shared<GlSurface>(depth_.Get()); }

void GlDevice::SetDepthStencilSurface(DeviceSurface* surface) {
    auto* s = As<GlSurface>(surface);
    // Null removes the depth buffer, and a surface of another kind is ignored. No GL call is made
    // until BindTargets.
    if (s && s->kind_ != GlSurface::DEPTH) return;
    depth_ = Ref<GlSurface>::Share(s);
    targetsDirty_ = true;
}

void GlDevice::SetViewport(const Viewport& viewport) {
    context_->MakeCurrent();
    viewport_ = viewport;
    ApplyViewport();
}

DeviceVertexDeclaration* GlDevice::CreateVertexDeclaration(const DeviceVertexElement* elements) {
    if (!elements) return nullptr;
    auto* declaration = new GlVertexDeclaration();
    // Copies elements until the one whose stream is the end marker, so the array must end with
    // one. The declaration is used only at draw time.
    for (const DeviceVertexElement* e = elements; e->stream != kDeclarationEndStream; ++e) {
        declaration->elements_.push_back(*e);
    }
    return declaration;
}

void GlDevice::SetVertexDeclaration(DeviceVertexDeclaration* declaration) {
    declaration_ = Ref<GlVertexDeclaration>::Share(As<GlVertexDeclaration>(declaration));
}

void GlDevice::SetStreamSource(uint32_t stream, DeviceVertexBuffer* buffer, uint32_t offset, uint32_t stride) {
    if (stream >= kStreams) return;
    // Only recorded, with a reference; PrepareDraw binds the buffer and applies the offset and
    // stride.
    streams_[stream] = {Ref<GlVertexBuffer>::Share(As<GlVertexBuffer>(buffer)), offset, stride};
}

void GlDevice::SetIndices(DeviceIndexBuffer* buffer) {
    indices_ = Ref<GlIndexBuffer>::Share(As<GlIndexBuffer>(buffer));
}

// Rebuilds the vertex input from scratch for each draw in the one vertex array object, so no
// attribute state lingers from an earlier declaration. Returns false without a declaration, with a
// missing stream buffer, or when no position element was set up.
bool GlDevice::PrepareDraw() {
    if (!declaration_) return false;
    context_->MakeCurrent();
    BindTargets();
    glBindVertexArray(vertexArray_);
    for (GLuint location : {GlProgram::kPosition, GlProgram::kColor, GlProgram::kTexCoord}) {
        glDisableVertexAttribArray(location);
    }
    // Constant values for disabled arrays: a layout without colour draws white, and one without
    // texture coordinates reads (0, 0, 0, 1).
    glVertexAttrib4f(GlProgram::kColor, 1.0f, 1.0f, 1.0f, 1.0f);
    glVertexAttrib4f(GlProgram::kTexCoord, 0.0f, 0.0f, 0.0f, 1.0f);
    bool positioned = false;
    for (const DeviceVertexElement& e : declaration_->elements_) {
        GlAttribute attribute;
        if (e.stream >= kStreams || !ToGlAttribute(e, &attribute)) continue;
        const Stream& stream = streams_[e.stream];
        // An element the program reads on a stream with no buffer fails the draw.
        if (!stream.buffer) return false;
        glBindBuffer(GL_ARRAY_BUFFER, stream.buffer->name_);
        glEnableVertexAttribArray(attribute.location);
        // The pointer argument is a byte offset into the bound buffer: the stream offset plus the
        // element offset, for example 0 + 16 for a colour after four floats.
        glVertexAttribPointer(attribute.location, attribute.size, attribute.type, attribute.normalized,
                              static_cast<GLsizei>(stream.stride),
                              reinterpret_cast<const void*>(uintptr_t{stream.offset} + e.offset));
        positioned = positioned || attribute.location == GlProgram::kPosition;
    }
    // A program set by an effect replaces the built-in one, which takes the viewport size and
    // whether stage 0 has a texture.
    if (effectProgram_) {
        glUseProgram(effectProgram_);
    } else {
        program_.Use(static_cast<float>(viewport_.width), static_cast<float>(viewport_.height),
                     textures_[0].Get() != nullptr);
    }
    return positioned;
}

bool GlDevice::DrawPrimitive(DevicePrimitive type, uint32_t startVertex, uint32_t primitiveCount) {
    const GlPrimitive primitive = ToGlPrimitive(type, primitiveCount);
    // A zero count or an unknown type draws nothing and reports false.
    if (primitive.vertices == 0 || primitiveCount == 0 || !PrepareDraw()) return false;
    glDrawArrays(primitive.mode, static_cast<GLint>(startVertex), static_cast<GLsizei>(primitive.vertices));
    return true;
}

bool GlDevice::DrawIndexedPrimitive(DevicePrimitive type, int32_t baseVertex, uint32_t, uint32_t,
                                    uint32_t startIndex, uint32_t primitiveCount) {
    const GlPrimitive primitive = ToGlPrimitive(type, primitiveCount);
    if (primitive.vertices == 0 || primitiveCount == 0 || !indices_ || !PrepareDraw()) return false;
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_->name_);
    // The offset is in bytes, so start index 6 in a 16-bit buffer begins at byte 12. baseVertex is
    // added to every index read.
    const uintptr_t indexSize = indices_->indexType_ == GL_UNSIGNED_SHORT ? 2 : 4;
    glDrawElementsBaseVertex(primitive.mode, static_cast<GLsizei>(primitive.vertices), indices_->indexType_,
                             reinterpret_cast<const void*>(startIndex * indexSize), baseVertex);
    return true;
}

GLuint GlDevice::NewTexture(uint32_t width, uint32_t height, const GlFormat& gl, const void* pixels) {
    GLuint name = 0;
    glGenTextures(1, &name);
    // Binding on the scratch unit leaves the textures of all stages bound as they were.
    glActiveTexture(kScratchUnit);
    glBindTexture(GL_TEXTURE_2D, name);
    // Only the top level is ever written or sampled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    // Pending errors are drained so that the check after the upload sees only its own failure,
    // such as running out of memory.
    while (glGetError() != GL_NO_ERROR) {
    }
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(gl.internalFormat), static_cast<GLsizei>(width),
                 static_cast<GLsizei>(height), 0, gl.format, gl.type, pixels);
    glBindTexture(GL_TEXTURE_2D, 0);
    if (glGetError() != GL_NO_ERROR) {
        glDeleteTextures(1, &name);
        return 0;
    }
    return name;
}

DeviceTexture* GlDevice::CreateTexture(uint32_t width, uint32_t height, uint32_t, uint32_t usage,
                                       DeviceFormat format, DevicePool pool) {
    const GlFormat gl = ToGlFormat(format);
    if (!gl.internalFormat || width == 0 || height == 0 || width > maxTextureSize_ || height > maxTextureSize_) {
        return nullptr;
    }
    // Render targets must live in the DEFAULT pool.
    if ((usage & USAGE_RENDER_TARGET) && pool != DevicePool::DEFAULT) return nullptr;
    auto texture = Ref<GlTexture>::Adopt(new GlTexture(context_, width, height, format, gl));
    // Managed textures keep a CPU copy of the level, with rows padded by PitchOf, which Lock hands
    // out and Unlock uploads. Other pools upload null pixels, leaving the contents undefined.
    if (pool == DevicePool::MANAGED) {
        texture->pitch_ = PitchOf(width, gl.bytesPerPixel);
        texture->copy_ = AllocatePixels(texture->pitch_, height);
        if (!texture->copy_) return nullptr;
    }
    context_->MakeCurrent();
    // Alignment 4 matches PitchOf's rows padded to 4 bytes.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    texture->name_ = NewTexture(width, height, gl, texture->copy_.get());
    // If GL refused the storage, the Ref deletes the object and null is returned.
    return texture->name_ ? texture.Detach() : nullptr;
}

DeviceVertexBuffer* GlDevice::CreateVertexBuffer(uint32_t bytes, uint32_t, DevicePool) {
    if (bytes == 0) return nullptr;
    context_->MakeCurrent();
    auto* buffer = new GlVertexBuffer(context_, bytes);
    glGenBuffers(1, &buffer->name_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer->name_);
    // The GL storage is allocated empty; data reaches it only through UnlockVertexBuffer.
    glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_DYNAMIC_DRAW);
    return buffer;
}

DeviceIndexBuffer* GlDevice::CreateIndexBuffer(uint32_t bytes, uint32_t, DeviceFormat format, DevicePool) {
    if (bytes == 0 || (format != DeviceFormat::INDEX16 && format != DeviceFormat::INDEX32)) return nullptr;
    context_->MakeCurrent();
    auto* buffer = new GlIndexBuffer(context_, bytes);
    buffer->indexType_ = format == DeviceFormat::INDEX16 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
    glGenBuffers(1, &buffer->name_);
    // Bound on GL_COPY_WRITE_BUFFER rather than the element target, because the element binding
    // belongs to the currently bound vertex array object and binding there would change it.
    glBindBuffer(GL_COPY_WRITE_BUFFER, buffer->name_);
    glBufferData(GL_COPY_WRITE_BUFFER, bytes, nullptr, GL_DYNAMIC_DRAW);
    return buffer;
}

DeviceSurface* GlDevice::CreateDepthStencilSurface(uint32_t width, uint32_t height, DeviceFormat format) {
    const GLenum glFormat = ToGlDepthFormat(format);
    if (!glFormat || width == 0 || height == 0 || width > maxTextureSize_ || height > maxTextureSize_) {
        return nullptr;
    }
    context_->MakeCurrent();
    auto surface = Ref<GlSurface>::Adopt(new GlSurface(GlSurface::DEPTH, width, height, format));
    surface->context_ = context_;
    glGenRenderbuffers(1, &surface->renderbuffer_);
    glBindRenderbuffer(GL_RENDERBUFFER, surface->renderbuffer_);
    // As in NewTexture, old errors are drained so that only the storage call is checked.
    while (glGetError() != GL_NO_ERROR) {
    }
    glRenderbufferStorage(GL_RENDERBUFFER, glFormat, static_cast<GLsizei>(width), static_cast<GLsizei>(height));
    if (glGetError() != GL_NO_ERROR) return nullptr;
    return surface.Detach();
}

DeviceSurface* GlDevice::CreateOffscreenPlainSurface(uint32_t width, uint32_t height, DeviceFormat format,
                                                     DevicePool) {
    const GlFormat gl = ToGlFormat(format);
    if (!gl.internalFormat || width == 0 || height == 0 || width > maxTextureSize_ || height > maxTextureSize_) {
        return nullptr;
    }
    // Plain surfaces are CPU memory only, so no GL call and no current context are needed.
    auto surface = Ref<GlSurface>::Adopt(new GlSurface(GlSurface::SYSTEM_MEMORY, width, height, format));
    surface->pitch_ = PitchOf(width, gl.bytesPerPixel);
    surface->memory_ = AllocatePixels(surface->pitch_, height);
    return surface->memory_ ? surface.Detach() : nullptr;
}

DeviceSurface* GlDevice::GetSurfaceLevel(DeviceTexture* texture, uint32_t level) {
    auto* t = As<GlTexture>(texture);
    // Only level 0 exists. Each call makes a new surface that shares the texture, and the caller
    // owns it.
    if (!t || level != 0) return nullptr;
    auto* surface = new GlSurface(GlSurface::TEXTURE_LEVEL, t->width_, t->height_, t->format_);
    surface->texture_ = Ref<GlTexture>::Share(t);
    return surface;
}

bool GlDevice::GetLevelDesc(DeviceTexture* texture, uint32_t level, SurfaceDesc* desc) {
    auto* t = As<GlTexture>(texture);
    if (!t || level != 0 || !desc) return false;
    *desc = {t->width_, t->height_, t->format_};
    return true;
}

// Reads the source texture's level through the read framebuffer. GL row 0 is the stored top row,
// so memory receives the picture top first.
void GlDevice::ReadSurface(GlSurface* source, void* bits, uint32_t pitch, const GlFormat& gl) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, readFramebuffer_);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, source->texture_->name_, 0);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    // Rows padded to 4 bytes need no row length; other pitches are whole pixels.
    const bool padded = pitch == PitchOf(source->width_, gl.bytesPerPixel);
    glPixelStorei(GL_PACK_ALIGNMENT, padded ? 4 : 1);
    glPixelStorei(GL_PACK_ROW_LENGTH, padded ? 0 : static_cast<GLint>(pitch / gl.bytesPerPixel));
    glReadPixels(0, 0, static_cast<GLsizei>(source->width_), static_cast<GLsizei>(source->height_), gl.format,
                 gl.type, bits);
    // The row length is reset so that later reads at the padded pitch are not affected.
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
}

bool GlDevice::GetRenderTargetData(DeviceSurface* target, DeviceSurface* destination) {
    auto* source = As<GlSurface>(target);
    auto* dest = As<GlSurface>(destination);
    // Sizes and formats must match exactly, since no scaling or conversion is done.
    if (!source || !dest || source->kind_ != GlSurface::TEXTURE_LEVEL || dest->kind_ != GlSurface::SYSTEM_MEMORY ||
        source->width_ != dest->width_ || source->height_ != dest->height_ || source->format_ != dest->format_) {
        return false;
    }
    context_->MakeCurrent();
    ReadSurface(source, dest->memory_.get(), dest->pitch_, ToGlFormat(dest->format_));
    return true;
}

bool GlDevice::UpdateSurface(DeviceSurface* source, DeviceSurface* destination) {
    auto* src = As<GlSurface>(source);
    auto* dest = As<GlSurface>(destination);
    if (!src || !dest || src->kind_ != GlSurface::SYSTEM_MEMORY || dest->kind_ != GlSurface::TEXTURE_LEVEL ||
        src->width_ != dest->width_ || src->height_ != dest->height_ || src->format_ != dest->format_) {
        return false;
    }
    context_->MakeCurrent();
    const GlFormat gl = ToGlFormat(src->format_);
    // Uploads on the scratch unit, leaving the stage bindings alone.
    glActiveTexture(kScratchUnit);
    glBindTexture(GL_TEXTURE_2D, dest->texture_->name_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, static_cast<GLsizei>(src->width_), static_cast<GLsizei>(src->height_),
                    gl.format, gl.type, src->memory_.get());
    glBindTexture(GL_TEXTURE_2D, 0);
    return true;
}

bool GlDevice::LockTexture(DeviceTexture* texture, uint32_t level, LockedRect* locked) {
    auto* t = As<GlTexture>(texture);
    // Only managed textures have a CPU copy to lock. Locking just hands out the copy, and writes
    // reach GL only at UnlockTexture.
    if (!t || level != 0 || !t->copy_ || !locked) return false;
    *locked = {static_cast<int32_t>(t->pitch_), t->copy_.get()};
    return true;
}

bool GlDevice::UnlockTexture(DeviceTexture* texture, uint32_t level) {
    auto* t = As<GlTexture>(texture);
    // Each unlock uploads the whole level, whatever was written, and there is no lock count.
    if (!t || level != 0 || !t->copy_) return false;
    context_->MakeCurrent();
    glActiveTexture(kScratchUnit);
    glBindTexture(GL_TEXTURE_2D, t->name_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, static_cast<GLsizei>(t->width_), static_cast<GLsizei>(t->height_),
                    t->gl_.format, t->gl_.type, t->copy_.get());
    glBindTexture(GL_TEXTURE_2D, 0);
    return true;
}

bool GlDevice::LockSurface(DeviceSurface* surface, LockedRect* locked) {
    auto* s = As<GlSurface>(surface);
    if (!s || s->kind_ != GlSurface::SYSTEM_MEMORY || !locked) return false;
    *locked = {static_cast<int32_t>(s->pitch_), s->memory_.get()};
    return true;
}

bool GlDevice::UnlockSurface(DeviceSurface* surface) {
    auto* s = As<GlSurface>(surface);
    // System-memory surfaces are written in place, so unlocking only checks the surface.
    return s && s->kind_ == GlSurface::SYSTEM_MEMORY;
}

void* GlDevice::LockVertexBuffer(DeviceVertexBuffer* buffer) {
    auto* b = As<GlVertexBuffer>(buffer);
    // The whole CPU copy is returned; no offset or range is taken.
    return b ? b->memory_.data() : nullptr;
}

bool GlDevice::UnlockVertexBuffer(DeviceVertexBuffer* buffer) {
    auto* b = As<GlVertexBuffer>(buffer);
    if (!b) return false;
    context_->MakeCurrent();
    glBindBuffer(GL_ARRAY_BUFFER, b->name_);
    // Uploads the entire copy, so every unlock transfers the full buffer.
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(b->memory_.size()), b->memory_.data());
    return true;
}

void* GlDevice::LockIndexBuffer(DeviceIndexBuffer* buffer) {
    auto* b = As<GlIndexBuffer>(buffer);
    return b ? b->memory_.data() : nullptr;
}

bool GlDevice::UnlockIndexBuffer(DeviceIndexBuffer* buffer) {
    auto* b = As<GlIndexBuffer>(buffer);
    if (!b) return false;
    context_->MakeCurrent();
    // As in CreateIndexBuffer, the copy-write target leaves the vertex array's element binding
    // alone.
    glBindBuffer(GL_COPY_WRITE_BUFFER, b->name_);
    glBufferSubData(GL_COPY_WRITE_BUFFER, 0, static_cast<GLsizeiptr>(b->memory_.size()), b->memory_.data());
    return true;
}

bool GlDevice::ReadBackBuffer(void* bits, int32_t pitch) {
    // The pitch must hold a full row of 4-byte pixels, so 640 pixels need at least 2560 bytes.
    if (!bits || pitch < static_cast<int32_t>(backBuffer_->width_ * 4)) return false;
    context_->MakeCurrent();
    ReadSurface(backBuffer_.Get(), bits, static_cast<uint32_t>(pitch), ToGlFormat(DeviceFormat::A8R8G8B8));
    // glGetError reports any pending error, not only one raised by this read.
    return glGetError() == GL_NO_ERROR;
}

}  // namespace vell
