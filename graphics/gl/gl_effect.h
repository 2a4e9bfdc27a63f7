#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/object/ref_counted.h"
#include "graphics/renderer/device_effect.h"
#include "graphics/effects/effect_format.h"
#include "graphics/gl/gl_device.h"
#include "graphics/gl/gl_objects.h"
#include "vell/ref.h"

namespace vell {

// An effect file compiled into one GL program per pass. Parameters are the
// programs' active uniforms, merged by name; their values live here and are
// uploaded when a pass begins.
class GlEffect : public RefCounted<DeviceEffect> {
public:
    enum Kind : uint32_t { KIND_FLOAT, KIND_INT, KIND_UINT, KIND_BOOL, KIND_SAMPLER };
    struct UniformType {
        GLenum type;
        Kind kind;
        uint32_t rows;     // 1 for scalars and vectors
        uint32_t columns;  // components of a vector
    };

    GlEffect(std::shared_ptr<GlContext> context, GlDevice* device)
        : context_(std::move(context)), device_(Ref<GlDevice>::Share(device)) {}
    ~GlEffect() override;

    bool Build(const EffectDesc& desc, std::string* messages);

    bool SetTechnique(const char* name) override;
    bool SetValue(const char* name, const void* data, uint32_t bytes) override;
    bool GetValue(const char* name, void* out, uint32_t bytes) override;
    bool SetVector(const char* name, const float* vector) override;
    bool GetVector(const char* name, float* out) override;
    bool SetMatrix(const char* name, const float* matrix) override;
    bool GetMatrix(const char* name, float* out) override;
    bool SetTexture(const char* name, DeviceTexture* texture) override;
    bool Begin(uint32_t* passes) override;
    bool End() override;
    bool BeginPass(uint32_t pass) override;
    bool EndPass() override;
    // GL keeps programs across everything a device goes through.
    void OnLostDevice() override {}
    void OnResetDevice() override {}

private:
    struct Parameter {
        std::string name;
        const UniformType* type;
        uint32_t count;   // array elements
        uint32_t offset;  // into values_, in 32-bit words; samplers: index into textures_
        uint32_t Words() const { return type->rows * type->columns * count; }
    };
    struct Uniform {
        GLint location;
        uint32_t parameter;
    };
    struct Pass {
        GLuint program = 0;
        std::vector<Uniform> uniforms;
        EffectPassDesc states;
    };
    struct Technique {
        std::string name;
        std::vector<Pass> passes;
    };
    struct SavedStates {
        GLboolean blend, cull, depthTest, depthWrite;
        GLint blendEquation, blendSource, blendDestination, cullFace;
    };

    GLuint Link(GLuint vertex, GLuint fragment, const std::string& name, std::string* messages);
    bool CollectUniforms(Pass* pass, std::string* messages);
    bool AddParameter(GLuint program, const std::string& name, const UniformType* type, uint32_t count,
                      GLint location, uint32_t* index, std::string* messages);
    void ReadDefault(GLuint program, const Parameter& parameter, GLint location);
    void Upload(const Uniform& uniform) const;
    void ApplyStates(const EffectPassDesc& states);
    // Null when the name is unknown or of another kind than wanted.
    Parameter* Find(const char* name);
    Parameter* FindFloat(const char* name, bool matrix);

    std::shared_ptr<GlContext> context_;
    Ref<GlDevice> device_;
    std::vector<Technique> techniques_;
    std::vector<Parameter> parameters_;
    std::vector<uint32_t> values_;
    std::vector<Ref<GlTexture>> textures_;
    GLuint samplers_[2] = {};  // indexed by TextureFilter
    uint32_t technique_ = 0;
    bool begun_ = false;
    int32_t pass_ = -1;
    SavedStates saved_{};
};

}  // namespace vell
