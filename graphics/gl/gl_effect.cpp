/*
 * Implements effects on GL. CreateEffect parses a text description, and Build compiles every
 * shader, links one program per pass and turns each pass's uniforms into named parameters shared
 * across all passes and techniques. Parameter values live on the CPU, in values_ as 32-bit words
 * or in textures_ as one slot per sampler. The calls must come in order: Begin saves the blend,
 * cull and depth state. Each BeginPass applies the pass's states, uploads its uniforms, binds
 * effect textures on units above the device's and hands its program to the device. EndPass unbinds
 * these, and End restores the saved state.
 */
#include "graphics/gl/gl_effect.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "graphics/gl/gl_shader.h"

namespace vell {

namespace {

// Units 0-7 are the device's stages and unit 8 its scratch unit.
constexpr GLint kFirstUnit = GlDevice::kStages + 1;

// Maps each supported GL uniform type to its kind and its rows and columns. Scalars and vectors
// have one row, and matrices are square, so an element takes rows*columns words; mat3 takes 9.
// CollectUniforms rejects any type not listed here.
constexpr GlEffect::UniformType kUniformTypes[] = {
    {GL_FLOAT, GlEffect::KIND_FLOAT, 1, 1},
    {GL_FLOAT_VEC2, GlEffect::KIND_FLOAT, 1, 2},
    {GL_FLOAT_VEC3, GlEffect::KIND_FLOAT, 1, 3},
    {GL_FLOAT_VEC4, GlEffect::KIND_FLOAT, 1, 4},
    {GL_FLOAT_MAT2, GlEffect::KIND_FLOAT, 2, 2},
    {GL_FLOAT_MAT3, GlEffect::KIND_FLOAT, 3, 3},
    {GL_FLOAT_MAT4, GlEffect::KIND_FLOAT, 4, 4},
    {GL_INT, GlEffect::KIND_INT, 1, 1},
    {GL_INT_VEC2, GlEffect::KIND_INT, 1, 2},
    {GL_INT_VEC3, GlEffect::KIND_INT, 1, 3},
    {GL_INT_VEC4, GlEffect::KIND_INT, 1, 4},
    {GL_UNSIGNED_INT, GlEffect::KIND_UINT, 1, 1},
    {GL_UNSIGNED_INT_VEC2, GlEffect::KIND_UINT, 1, 2},
    {GL_UNSIGNED_INT_VEC3, GlEffect::KIND_UINT, 1, 3},
    {GL_UNSIGNED_INT_VEC4, GlEffect::KIND_UINT, 1, 4},
    {GL_BOOL, GlEffect::KIND_BOOL, 1, 1},
    {GL_BOOL_VEC2, GlEffect::KIND_BOOL, 1, 2},
    {GL_BOOL_VEC3, GlEffect::KIND_BOOL, 1, 3},
    {GL_BOOL_VEC4, GlEffect::KIND_BOOL, 1, 4},
    {GL_SAMPLER_2D, GlEffect::KIND_SAMPLER, 1, 1},
};

// Linear scan; returns null for a type that is not in the table.
const GlEffect::UniformType* FindUniformType(GLenum type) {
    for (const auto& entry : kUniformTypes) {
        if (entry.type == type) return &entry;
    }
    return nullptr;
}

// Blend setup for one BlendMode. Entry 0 disables blending, 1 blends by source alpha, 2 adds, and
// 3 subtracts alpha-scaled source from destination.
struct GlBlend {
    bool enable;
    GLenum equation;
    GLenum source;
    GLenum destination;
};

// Indexed by BlendMode; the same four modes the renderer sets.
constexpr GlBlend kBlends[] = {
    {false, GL_FUNC_ADD, GL_ONE, GL_ZERO},
    {true, GL_FUNC_ADD, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
    {true, GL_FUNC_ADD, GL_SRC_ALPHA, GL_ONE},
    {true, GL_FUNC_REVERSE_SUBTRACT, GL_SRC_ALPHA, GL_ONE},
};

void Enable(GLenum capability, bool on) { on ? glEnable(capability) : glDisable(capability); }

// Shader objects of the file's programs, deleted together.
class Shaders {
public:
    // Deletes every shader, including failed ones stored as 0, which GL ignores. Programs already
    // linked from these shaders keep working after the shaders are deleted.
    ~Shaders() {
        for (GLuint shader : shaders_) glDeleteShader(shader);
    }
    // Keeps compiling after a failure so that messages collects every log. A failed shader is
    // still stored, as 0, so that shaders_[i] always matches desc.programs[i], which is how passes
    // refer to their programs.
    bool Compile(const EffectDesc& desc, std::string* messages) {
        bool ok = true;
        for (const EffectProgramDesc& program : desc.programs) {
            std::string log;
            const GLuint shader = CompileGlShader(
                program.stage == EffectProgramDesc::VERTEX ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER, program.source,
                &log);
            shaders_.push_back(shader);
            if (!log.empty()) {
                messages->append("program " + program.name + " (source from line " +
                                 std::to_string(program.firstLine) + "):\n" + log);
            }
            ok = ok && shader != 0;
        }
        return ok;
    }
    GLuint operator[](uint32_t index) const { return shaders_[index]; }

private:
    std::vector<GLuint> shaders_;
};

}  // namespace

DeviceEffect* GlDevice::CreateEffect(const void* data, uint32_t bytes, std::string* messages) {
    // messages must not be null. It is cleared first, so it holds only this call's parse, compile
    // and link output.
    messages->clear();
    EffectDesc desc;
    if (!data || !ParseEffect(std::string_view(static_cast<const char*>(data), bytes), &desc, messages)) {
        return nullptr;
    }
    // Build issues GL calls, so the device's context has to be current first.
    context_->MakeCurrent();
    auto* effect = new GlEffect(context_, this);
    if (!effect->Build(desc, messages)) {
        // The destructor deletes every program that Build linked before it failed.
        effect->Release();
        return nullptr;
    }
    return effect;
}

GlEffect::~GlEffect() {
    context_->MakeCurrent();
    // If the effect is destroyed mid-pass, this stops the device from drawing with the program
    // deleted below.
    if (pass_ >= 0) device_->UseEffectProgram(0);
    for (const Technique& technique : techniques_) {
        for (const Pass& pass : technique.passes) glDeleteProgram(pass.program);
    }
    glDeleteSamplers(2, samplers_);
}

bool GlEffect::Build(const EffectDesc& desc, std::string* messages) {
    // The shader objects go when Build returns; only the linked programs are kept.
    Shaders shaders;
    if (!shaders.Compile(desc, messages)) return false;
    for (const EffectTechniqueDesc& techniqueDesc : desc.techniques) {
        Technique technique{techniqueDesc.name, {}};
        for (const EffectPassDesc& passDesc : techniqueDesc.passes) {
            Pass pass;
            pass.states = passDesc;
            pass.program = Link(shaders[passDesc.vertexProgram], shaders[passDesc.fragmentProgram],
                                techniqueDesc.name, messages);
            technique.passes.push_back(std::move(pass));
            // On failure the partly built technique is still stored, so the destructor deletes the
            // programs of its earlier passes as well.
            if (!technique.passes.back().program || !CollectUniforms(&technique.passes.back(), messages)) {
                techniques_.push_back(std::move(technique));
                return false;
            }
        }
        techniques_.push_back(std::move(technique));
    }
    // Sampler 0 filters by nearest texel and sampler 1 linearly, and both clamp to edge. BeginPass
    // chooses between them by the pass's filter setting.
    glGenSamplers(2, samplers_);
    for (GLuint sampler : samplers_) {
        const GLint filter = sampler == samplers_[0] ? GL_NEAREST : GL_LINEAR;
        glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, filter);
        glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, filter);
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    // Any GL error pending at this point fails the build, even though every shader linked.
    return glGetError() == GL_NO_ERROR;
}

GLuint GlEffect::Link(GLuint vertex, GLuint fragment, const std::string& name, std::string* messages) {
    std::string log;
    const GLuint program = LinkGlProgram(vertex, fragment, &log);
    if (!log.empty()) messages->append("technique " + name + ", linking a pass:\n" + log);
    return program;
}

bool GlEffect::CollectUniforms(Pass* pass, std::string* messages) {
    GLint count = 0;
    GLint longest = 0;
    glGetProgramiv(pass->program, GL_ACTIVE_UNIFORMS, &count);
    glGetProgramiv(pass->program, GL_ACTIVE_UNIFORM_MAX_LENGTH, &longest);
    // The buffer holds at least one character, so data() stays writable even when GL reports a
    // longest name of 0.
    std::string name(static_cast<std::size_t>(std::max(longest, 1)), '\0');
    // The program must be current because glUniform1i below sets the sampler unit on the current
    // program.
    glUseProgram(pass->program);
    for (GLuint i = 0; i < static_cast<GLuint>(count); ++i) {
        GLsizei length = 0;
        GLint size = 0;
        GLenum glType = 0;
        glGetActiveUniform(pass->program, i, longest, &length, &size, &glType, name.data());
        std::string uniform(name.data(), static_cast<std::size_t>(length));
        GLint block = -1;
        glGetActiveUniformsiv(pass->program, 1, &i, GL_UNIFORM_BLOCK_INDEX, &block);
        // Built-in uniforms are not effect parameters.
        if (uniform.starts_with("gl_")) continue;
        // Arrays are reported by their first element.
        if (uniform.ends_with("[0]")) uniform.resize(uniform.size() - 3);
        const UniformType* type = FindUniformType(glType);
        // Rejected are members of uniform blocks, unlisted types, struct members and nested arrays
        // (a "." or "[" left in the name), and sampler arrays. One bad uniform fails the whole
        // build.
        if (block >= 0 || !type || uniform.find_first_of(".[") != std::string::npos ||
            (type->kind == KIND_SAMPLER && size != 1)) {
            messages->append("uniform " + uniform + " is of a kind effects do not support\n");
            return false;
        }
        const GLint location = glGetUniformLocation(pass->program, uniform.c_str());
        uint32_t parameter = 0;
        if (!AddParameter(pass->program, uniform, type, static_cast<uint32_t>(size), location, &parameter,
                          messages)) {
            return false;
        }
        if (type->kind == KIND_SAMPLER) {
            // A sampler's unit is fixed once, here, at kFirstUnit plus its slot in textures_; the
            // first sampler gets unit 9. Samplers are therefore never uploaded per pass.
            glUniform1i(location, kFirstUnit + static_cast<GLint>(parameters_[parameter].offset));
        } else {
            // Other uniforms are kept so that Upload can send their current values at each
            // BeginPass.
            pass->uniforms.push_back({location, parameter});
        }
    }
    glUseProgram(0);
    return true;
}

// Parameters are matched by name across all programs. A name seen before must have the same type
// and count and reuses its index. A new sampler gets the next texture slot, and any other new
// parameter gets Words() words appended to values_.
bool GlEffect::AddParameter(GLuint program, const std::string& name, const UniformType* type, uint32_t count,
                            GLint location, uint32_t* index, std::string* messages) {
    for (uint32_t i = 0; i < parameters_.size(); ++i) {
        if (parameters_[i].name != name) continue;
        if (parameters_[i].type != type || parameters_[i].count != count) {
            messages->append("uniform " + name + " has different types in two programs\n");
            return false;
        }
        *index = i;
        return true;
    }
    Parameter parameter{name, type, count, 0};
    if (type->kind == KIND_SAMPLER) {
        GLint units = 0;
        glGetIntegerv(GL_MAX_TEXTURE_IMAGE_UNITS, &units);
        // Example: with 16 units, slot 6 still fits (9+6=15), but slot 7 fails (9+7=16).
        if (static_cast<GLint>(textures_.size()) + kFirstUnit >= units) {
            messages->append("uniform " + name + ": too many textures\n");
            return false;
        }
        parameter.offset = static_cast<uint32_t>(textures_.size());
        textures_.emplace_back();
    } else {
        parameter.offset = static_cast<uint32_t>(values_.size());
        values_.resize(values_.size() + parameter.Words());
    }
    parameters_.push_back(parameter);
    *index = static_cast<uint32_t>(parameters_.size() - 1);
    // Defaults are read only when a parameter is created, so they come from the first program that
    // declares the name.
    if (type->kind != KIND_SAMPLER) ReadDefault(program, parameters_.back(), location);
    return true;
}

void GlEffect::ReadDefault(GLuint program, const Parameter& parameter, GLint location) {
    const UniformType& type = *parameter.type;
    const uint32_t words = type.rows * type.columns;
    for (uint32_t element = 0; element < parameter.count; ++element) {
        // Element locations of an array are looked up one by one as "name[i]".
        const GLint elementLocation =
            parameter.count == 1
                ? location
                : glGetUniformLocation(program, (parameter.name + "[" + std::to_string(element) + "]").c_str());
        uint32_t* value = &values_[parameter.offset + element * words];
        // Sixteen floats hold the largest listed type, mat4.
        GLfloat read[16] = {};
        if (type.kind == KIND_FLOAT) {
            glGetUniformfv(program, elementLocation, read);
            // GL gives matrices column by column; they are kept row by row.
            for (uint32_t r = 0; r < type.rows; ++r) {
                for (uint32_t c = 0; c < type.columns; ++c) {
                    std::memcpy(&value[r * type.columns + c], &read[c * type.rows + r], 4);
                }
            }
        } else if (type.kind == KIND_UINT) {
            glGetUniformuiv(program, elementLocation, value);
        } else {
            // Int and bool uniforms are both read and stored as signed ints.
            glGetUniformiv(program, elementLocation, reinterpret_cast<GLint*>(value));
        }
    }
}

// Sends all count elements of the parameter, starting at its offset in values_, to the location
// recorded for this pass.
void GlEffect::Upload(const Uniform& uniform) const {
    const Parameter& parameter = parameters_[uniform.parameter];
    const uint32_t* value = &values_[parameter.offset];
    const auto count = static_cast<GLsizei>(parameter.count);
    const auto* floats = reinterpret_cast<const GLfloat*>(value);
    const auto* ints = reinterpret_cast<const GLint*>(value);
    const UniformType& type = *parameter.type;
    if (type.rows > 1) {
        // Kept row by row for row vectors, so GLSL's v * m matches the engine's.
        using MatrixUpload = void (*)(GLint, GLsizei, GLboolean, const GLfloat*);
        const MatrixUpload uploads[] = {glUniformMatrix2fv, glUniformMatrix3fv, glUniformMatrix4fv};
        // Transpose is GL_TRUE because values are stored row by row. Rows 2, 3 and 4 select
        // entries 0, 1 and 2.
        uploads[type.rows - 2](uniform.location, count, GL_TRUE, floats);
        return;
    }
    switch (type.kind) {
        case KIND_FLOAT: {
            using Upload = void (*)(GLint, GLsizei, const GLfloat*);
            const Upload uploads[] = {glUniform1fv, glUniform2fv, glUniform3fv, glUniform4fv};
            // Columns 1 to 4 select entries 0 to 3.
            uploads[type.columns - 1](uniform.location, count, floats);
            break;
        }
        case KIND_UINT: {
            using Upload = void (*)(GLint, GLsizei, const GLuint*);
            const Upload uploads[] = {glUniform1uiv, glUniform2uiv, glUniform3uiv, glUniform4uiv};
            uploads[type.columns - 1](uniform.location, count, value);
            break;
        }
        case KIND_INT:
        case KIND_BOOL: {
            using Upload = void (*)(GLint, GLsizei, const GLint*);
            const Upload uploads[] = {glUniform1iv, glUniform2iv, glUniform3iv, glUniform4iv};
            uploads[type.columns - 1](uniform.location, count, ints);
            break;
        }
        // Samplers never reach pass->uniforms.
        case KIND_SAMPLER: break;
    }
}

GlEffect::Parameter* GlEffect::Find(const char* name) {
    for (Parameter& parameter : parameters_) {
        if (parameter.name == name) return &parameter;
    }
    return nullptr;
}

// Requires a float parameter whose shape matches the flag: one row for scalars and vectors, more
// rows for matrices.
GlEffect::Parameter* GlEffect::FindFloat(const char* name, bool matrix) {
    Parameter* parameter = Find(name);
    if (!parameter || parameter->type->kind != KIND_FLOAT || (parameter->type->rows > 1) != matrix) return nullptr;
    return parameter;
}

bool GlEffect::SetTechnique(const char* name) {
    // Refused between Begin and End. An unknown name leaves the current technique unchanged.
    if (begun_) return false;
    for (uint32_t i = 0; i < techniques_.size(); ++i) {
        if (techniques_[i].name == name) {
            technique_ = i;
            return true;
        }
    }
    return false;
}

bool GlEffect::SetValue(const char* name, const void* data, uint32_t bytes) {
    Parameter* parameter = Find(name);
    // Copies raw words; bytes may be shorter than the parameter's storage. New values reach GL at
    // the next BeginPass.
    if (!parameter || parameter->type->kind == KIND_SAMPLER || bytes > parameter->Words() * 4) return false;
    std::memcpy(&values_[parameter->offset], data, bytes);
    return true;
}

bool GlEffect::GetValue(const char* name, void* out, uint32_t bytes) {
    Parameter* parameter = Find(name);
    if (!parameter || parameter->type->kind == KIND_SAMPLER || bytes > parameter->Words() * 4) return false;
    std::memcpy(out, &values_[parameter->offset], bytes);
    return true;
}

bool GlEffect::SetVector(const char* name, const float* vector) {
    Parameter* parameter = FindFloat(name, false);
    if (!parameter) return false;
    // Only the first element is copied; a vec3 takes 12 bytes.
    std::memcpy(&values_[parameter->offset], vector, std::min(parameter->type->columns, 4u) * 4);
    return true;
}

bool GlEffect::GetVector(const char* name, float* out) {
    Parameter* parameter = FindFloat(name, false);
    if (!parameter) return false;
    std::memcpy(out, &values_[parameter->offset], std::min(parameter->type->columns, 4u) * 4);
    return true;
}

bool GlEffect::SetMatrix(const char* name, const float* matrix) {
    Parameter* parameter = FindFloat(name, true);
    if (!parameter) return false;
    const uint32_t n = parameter->type->rows;
    // The input is a 4x4 row-major matrix, of which the top-left n by n is kept; a mat3 copies
    // floats 0-2, 4-6 and 8-10.
    for (uint32_t r = 0; r < n; ++r) std::memcpy(&values_[parameter->offset + r * n], &matrix[r * 4], n * 4);
    return true;
}

bool GlEffect::GetMatrix(const char* name, float* out) {
    Parameter* parameter = FindFloat(name, true);
    if (!parameter) return false;
    const uint32_t n = parameter->type->rows;
    // The output is filled with identity first (indices 0, 5, 10 and 15), so a mat2 or mat3 comes
    // back embedded in a 4x4 identity.
    for (uint32_t i = 0; i < 16; ++i) out[i] = i % 5 == 0 ? 1.0f : 0.0f;
    for (uint32_t r = 0; r < n; ++r) std::memcpy(&out[r * 4], &values_[parameter->offset + r * n], n * 4);
    return true;
}

bool GlEffect::SetTexture(const char* name, DeviceTexture* texture) {
    Parameter* parameter = Find(name);
    if (!parameter || parameter->type->kind != KIND_SAMPLER) return false;
    // Takes a new reference. A null texture is allowed, and BeginPass then binds 0 on that unit.
    textures_[parameter->offset] = Ref<GlTexture>::Share(static_cast<GlTexture*>(texture));
    return true;
}

bool GlEffect::Begin(uint32_t* passes) {
    if (begun_) return false;
    context_->MakeCurrent();
    SavedStates& s = saved_;
    s.blend = glIsEnabled(GL_BLEND);
    s.cull = glIsEnabled(GL_CULL_FACE);
    s.depthTest = glIsEnabled(GL_DEPTH_TEST);
    // Depth writes are saved here and restored in End through the device, so the device's
    // depthWrite_ stays in step with GL.
    glGetBooleanv(GL_DEPTH_WRITEMASK, &s.depthWrite);
    glGetIntegerv(GL_BLEND_EQUATION_RGB, &s.blendEquation);
    glGetIntegerv(GL_BLEND_SRC_RGB, &s.blendSource);
    glGetIntegerv(GL_BLEND_DST_RGB, &s.blendDestination);
    glGetIntegerv(GL_CULL_FACE_MODE, &s.cullFace);
    begun_ = true;
    *passes = static_cast<uint32_t>(techniques_[technique_].passes.size());
    return true;
}

bool GlEffect::End() {
    if (!begun_) return false;
    // An open pass is closed first, so that its textures and program are released before the state
    // is restored.
    if (pass_ >= 0) EndPass();
    context_->MakeCurrent();
    const SavedStates& s = saved_;
    Enable(GL_BLEND, s.blend);
    glBlendEquation(static_cast<GLenum>(s.blendEquation));
    glBlendFunc(static_cast<GLenum>(s.blendSource), static_cast<GLenum>(s.blendDestination));
    Enable(GL_CULL_FACE, s.cull);
    glCullFace(static_cast<GLenum>(s.cullFace));
    Enable(GL_DEPTH_TEST, s.depthTest);
    device_->SetRenderState(RenderState::Z_WRITE_ENABLE, s.depthWrite ? 1 : 0);
    begun_ = false;
    return true;
}

void GlEffect::ApplyStates(const EffectPassDesc& states) {
    if (states.blend != EffectPassDesc::UNSET) {
        const GlBlend& blend = kBlends[states.blend];
        Enable(GL_BLEND, blend.enable);
        glBlendEquation(blend.equation);
        glBlendFunc(blend.source, blend.destination);
    }
    if (states.cull != EffectPassDesc::UNSET) {
        // As the device maps the screen's clockwise onto GL's front face.
        Enable(GL_CULL_FACE, states.cull != 0);
        // A value of 0 disables culling, 1 culls GL's front faces, and any other value culls back
        // faces.
        glCullFace(states.cull == 1 ? GL_FRONT : GL_BACK);
    }
    if (states.depthTest != EffectPassDesc::UNSET) Enable(GL_DEPTH_TEST, states.depthTest != 0);
    if (states.depthWrite != EffectPassDesc::UNSET) {
        // Goes through the device so that its depthWrite_ stays in step with GL.
        device_->SetRenderState(RenderState::Z_WRITE_ENABLE, static_cast<uint32_t>(states.depthWrite));
    }
}

bool GlEffect::BeginPass(uint32_t index) {
    const std::vector<Pass>& passes = techniques_[technique_].passes;
    // Only one pass may be open at a time, and index must lie within the current technique.
    if (!begun_ || pass_ >= 0 || index >= passes.size()) return false;
    context_->MakeCurrent();
    const Pass& pass = passes[index];
    ApplyStates(pass.states);
    glUseProgram(pass.program);
    for (const Uniform& uniform : pass.uniforms) Upload(uniform);
    // One sampler serves every texture of the pass: nearest when the filter is 0, linear
    // otherwise.
    const GLuint sampler = samplers_[pass.states.filter == 0 ? 0 : 1];
    for (uint32_t i = 0; i < textures_.size(); ++i) {
        glActiveTexture(GL_TEXTURE0 + kFirstUnit + i);
        // An empty texture slot leaves the unit unbound.
        glBindTexture(GL_TEXTURE_2D, textures_[i] ? textures_[i]->name_ : 0);
        glBindSampler(kFirstUnit + i, sampler);
    }
    // From here on, device draws use the pass program instead of the built-in one.
    device_->UseEffectProgram(pass.program);
    pass_ = static_cast<int32_t>(index);
    return true;
}

bool GlEffect::EndPass() {
    if (pass_ < 0) return false;
    context_->MakeCurrent();
    // Only the effect's units are cleared, so the device's stage bindings on units 0-7 stay as
    // they were. Blend, cull and depth states are left as the pass set them until End.
    for (uint32_t i = 0; i < textures_.size(); ++i) {
        glActiveTexture(GL_TEXTURE0 + kFirstUnit + i);
        glBindTexture(GL_TEXTURE_2D, 0);
        glBindSampler(kFirstUnit + i, 0);
    }
    device_->UseEffectProgram(0);
    pass_ = -1;
    return true;
}

}  // namespace vell
