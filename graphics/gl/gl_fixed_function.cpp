/*
 * Draws the 2D batches of the GlDevice fixed-function entry points with two small GL programs.
 * SetFVF or SetTextureStageState creates the GlFixedFunction on first use, and SetFVF picks the
 * vertex format. SetUserVertices copies a batch into the stream buffer, but only once that object
 * exists. DrawUserPrimitive checks the batch against the format and range, picks a program from
 * the stage-0 colour settings and whether a texture is bound, sets the viewport uniforms and
 * draws.
 */
#include "graphics/gl/gl_fixed_function.h"

#include "graphics/gl/gl_device.h"
#include "graphics/gl/gl_shader.h"
#include "graphics/drawing/vertex_2d.h"

namespace vell {

namespace {

// Attribute slots, matching the layout(location) qualifiers in kVertexShader.
constexpr GLuint kPosition = 0;
constexpr GLuint kColor = 1;
constexpr GLuint kTexCoord = 2;

// Pixel coordinates map straight onto the target: a quad from (0, 0) to
// (w, h) covers exactly the pixels [0, w) x [0, h). Row 0 is the top of the
// picture in every GL image here.
constexpr const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec4 position;
layout(location = 1) in vec4 color;
layout(location = 2) in vec2 texCoord;
uniform vec2 viewportSize;
uniform vec2 pixelOffset;
out vec4 vColor;
out vec2 vTexCoord;
void main() {
    gl_Position = vec4((position.xy + pixelOffset) / viewportSize * 2.0 - 1.0, position.z * 2.0 - 1.0, 1.0);
    vColor = color;
    vTexCoord = texCoord;
}
)";

// Multiplies the vertex colour by the texture sample; stage0 is bound to texture unit 0 once in
// BuildProgram.
constexpr const char* kTextureTimesColor = R"(#version 330 core
in vec4 vColor;
in vec2 vTexCoord;
uniform sampler2D stage0;
out vec4 fragColor;
void main() {
    fragColor = vColor * texture(stage0, vTexCoord);
}
)";

// Ignores any texture, used whenever ProgramFor cannot pick the textured program.
constexpr const char* kVertexColor = R"(#version 330 core
in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = vColor;
}
)";

struct GlPrimitive {
    GLenum mode;
    uint32_t vertices;  // 0: not drawable
    bool line;
};

// Turns a primitive count into a vertex count, e.g. 3 LINE_LIST lines need 6 vertices and 4
// TRIANGLE_STRIP triangles need 6; unknown types give 0 vertices, which Draw rejects.
GlPrimitive ToGlPrimitive(DevicePrimitive type, uint32_t count) {
    switch (type) {
        case DevicePrimitive::POINT_LIST: return {GL_POINTS, count, true};
        case DevicePrimitive::LINE_LIST: return {GL_LINES, count * 2, true};
        case DevicePrimitive::LINE_STRIP: return {GL_LINE_STRIP, count + 1, true};
        case DevicePrimitive::TRIANGLE_LIST: return {GL_TRIANGLES, count * 3, false};
        case DevicePrimitive::TRIANGLE_STRIP: return {GL_TRIANGLE_STRIP, count + 2, false};
        case DevicePrimitive::TRIANGLE_FAN: return {GL_TRIANGLE_FAN, count + 2, false};
        default: return {0, 0, false};
    }
}

// IsTextureArg needs only an upper bound because the value is unsigned.
bool IsTextureOp(uint32_t value) { return value >= TEXTUREOP_DISABLE && value <= TEXTUREOP_MODULATE; }
bool IsTextureArg(uint32_t value) { return value <= TEXTUREARG_TEXTURE; }

}  // namespace

// GL deletes act on the current context, so it is made current first; names still 0 after a failed
// Build are ignored by GL.
GlFixedFunction::~GlFixedFunction() {
    context_->MakeCurrent();
    glDeleteProgram(textured_.name);
    glDeleteProgram(colored_.name);
    glDeleteBuffers(1, &buffer_);
    glDeleteVertexArrays(FORMAT_COUNT, vertexArrays_.data());
}

// Both programs share the vertex shader, so each caches its own uniform locations. glUseProgram
// must come first because glUniform1i writes to the program in use; in the colour-only program
// stage0 is absent, its location is -1, and GL ignores the call.
bool GlFixedFunction::BuildProgram(const char* fragmentSource, Program* program) {
    program->name = BuildGlProgram(kVertexShader, fragmentSource);
    if (!program->name) return false;
    program->viewportSize = glGetUniformLocation(program->name, "viewportSize");
    program->pixelOffset = glGetUniformLocation(program->name, "pixelOffset");
    glUseProgram(program->name);
    glUniform1i(glGetUniformLocation(program->name, "stage0"), 0);
    return true;
}

// Each vertex array records its layout over the single buffer_, so later uploads into buffer_ need
// no new attribute setup. Position takes 16 bytes at offset 0, the colour 4 bytes at 16, and the
// texture coordinate starts at 20.
void GlFixedFunction::BuildFormat(Format format) {
    const bool textured = format == FORMAT_TEXTURED;
    const auto stride = static_cast<GLsizei>(textured ? sizeof(TexturedVertex) : sizeof(ColoredVertex));
    glBindVertexArray(vertexArrays_[format]);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    glEnableVertexAttribArray(kPosition);
    glVertexAttribPointer(kPosition, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(0));
    // The colour's bytes are blue, green, red, alpha.
    glEnableVertexAttribArray(kColor);
    // Size GL_BGRA swizzles the bytes so the shader's .r is red; GL only accepts it with unsigned
    // bytes and normalisation, which maps 0..255 to 0..1.
    glVertexAttribPointer(kColor, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<const void*>(16));
    if (textured) {
        glEnableVertexAttribArray(kTexCoord);
        glVertexAttribPointer(kTexCoord, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(20));
    }
    // Unbinding keeps later buffer or attribute calls from changing this recorded layout.
    glBindVertexArray(0);
}

// If a program fails, false is returned before the buffer and arrays are made; glGetError then
// reports any failure in the remaining setup.
bool GlFixedFunction::Build() {
    context_->MakeCurrent();
    if (!BuildProgram(kTextureTimesColor, &textured_) || !BuildProgram(kVertexColor, &colored_)) return false;
    glGenBuffers(1, &buffer_);
    glGenVertexArrays(FORMAT_COUNT, vertexArrays_.data());
    BuildFormat(FORMAT_TEXTURED);
    BuildFormat(FORMAT_COLORED);
    return glGetError() == GL_NO_ERROR;
}

// An unknown fvf returns false and leaves the previous format in place.
bool GlFixedFunction::SetFormat(uint32_t fvf) {
    switch (fvf) {
        case kTexturedFvf: format_ = FORMAT_TEXTURED; return true;
        case kColoredFvf: format_ = FORMAT_COLORED; return true;
        default: return false;
    }
}

// Every stage and value is validated, but only the stage-0 colour settings are kept; other stages
// and the alpha states are accepted and dropped.
bool GlFixedFunction::SetStageState(uint32_t stage, TextureStageState state, uint32_t value) {
    if (stage >= GlDevice::kStages) return false;
    const bool isOp = state == TextureStageState::COLOR_OP || state == TextureStageState::ALPHA_OP;
    if (isOp ? !IsTextureOp(value) : !IsTextureArg(value)) return false;
    if (stage != 0) return true;
    // Only the colour side picks the program; both programs treat alpha
    // as the colour.
    switch (state) {
        case TextureStageState::COLOR_OP: stage0_.colorOp = value; break;
        case TextureStageState::COLOR_ARG1: stage0_.colorArg1 = value; break;
        case TextureStageState::COLOR_ARG2: stage0_.colorArg2 = value; break;
        default: break;
    }
    return true;
}

// The textured program needs all three conditions, e.g. the default stage (MODULATE with arg1
// TEXTURE) and a textured-format draw with a bound texture; any other case falls back to vertex
// colour only.
const GlFixedFunction::Program& GlFixedFunction::ProgramFor(bool textureBound) const {
    const bool modulatesTexture = stage0_.colorOp == TEXTUREOP_MODULATE &&
                                  (stage0_.colorArg1 == TEXTUREARG_TEXTURE || stage0_.colorArg2 == TEXTUREARG_TEXTURE);
    return textureBound && modulatesTexture && format_ == FORMAT_TEXTURED ? textured_ : colored_;
}

// The product is widened to GLsizeiptr before multiplying so large batches do not wrap. With null
// vertices the storage is still sized but the count is recorded as 0, so every Draw fails until
// real data arrives.
void GlFixedFunction::Upload(const void* vertices, uint32_t count, uint32_t stride) {
    context_->MakeCurrent();
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    // Fresh storage each time, so the driver never waits for earlier draws.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count) * stride, vertices, GL_STREAM_DRAW);
    uploadedCount_ = vertices ? count : 0;
    uploadedStride_ = stride;
}

// Fails when no format was set, the upload used another stride, or the range runs past the upload.
// For example, startVertex 4 with 2 TRIANGLE_LIST triangles needs at least 10 uploaded vertices;
// the sum is taken in 64 bits so it cannot wrap.
bool GlFixedFunction::Draw(DevicePrimitive type, uint32_t startVertex, uint32_t primitiveCount,
                           const Viewport& viewport, bool textureBound) {
    const GlPrimitive primitive = ToGlPrimitive(type, primitiveCount);
    const uint32_t stride = format_ == FORMAT_TEXTURED ? sizeof(TexturedVertex) : sizeof(ColoredVertex);
    if (format_ < 0 || primitive.vertices == 0 || primitiveCount == 0 || uploadedStride_ != stride ||
        static_cast<uint64_t>(startVertex) + primitive.vertices > uploadedCount_) {
        return false;
    }
    const Program& program = ProgramFor(textureBound);
    glUseProgram(program.name);
    // Sent on every draw because the viewport may have changed since the last one.
    glUniform2f(program.viewportSize, static_cast<float>(viewport.width), static_cast<float>(viewport.height));
    // Lines and points run through pixel centres, so a line at y lands on row y.
    const float offset = primitive.line ? 0.5f : 0.0f;
    glUniform2f(program.pixelOffset, offset, offset);
    glBindVertexArray(vertexArrays_[format_]);
    glDrawArrays(primitive.mode, static_cast<GLint>(startVertex), static_cast<GLsizei>(primitive.vertices));
    return true;
}

namespace {

// Made on first use, so that a device that never draws 2D batches pays nothing.
GlFixedFunction* FixedFunctionOf(std::shared_ptr<GlFixedFunction>& fixed, const std::shared_ptr<GlContext>& context) {
    if (!fixed) {
        auto made = std::make_shared<GlFixedFunction>(context);
        // A failed Build leaves fixed empty, so the next call tries again; the partly built object
        // deletes what it made.
        if (!made->Build()) return nullptr;
        fixed = std::move(made);
    }
    return fixed.get();
}

}  // namespace

bool GlDevice::SetFVF(uint32_t fvf) {
    GlFixedFunction* fixed = FixedFunctionOf(fixed_, context_);
    return fixed && fixed->SetFormat(fvf);
}

bool GlDevice::SetTextureStageState(uint32_t stage, TextureStageState state, uint32_t value) {
    GlFixedFunction* fixed = FixedFunctionOf(fixed_, context_);
    return fixed && fixed->SetStageState(stage, state, value);
}

// A batch sent before SetFVF or SetTextureStageState has created the object is dropped, and the
// following draw fails.
void GlDevice::SetUserVertices(const void* vertices, uint32_t count, uint32_t stride) {
    if (fixed_) fixed_->Upload(vertices, count, stride);
}

bool GlDevice::DrawUserPrimitive(DevicePrimitive type, uint32_t startVertex, uint32_t primitiveCount) {
    if (!fixed_) return false;
    context_->MakeCurrent();
    BindTargets();
    // The context is made current and BindTargets called before drawing; textureBound is true when
    // texture stage 0 holds a texture.
    return fixed_->Draw(type, startVertex, primitiveCount, viewport_, textures_[0].Get() != nullptr);
}

}  // namespace vell
