#pragma once

#include <cstdint>

#include "vell/api.h"
#include "vell/types.h"

namespace vell {

class IFile;
class IInputStream;
class IRenderer;
class ITexture;

// A compiled effect file (docs/effects.md): techniques of passes, each pass a
// GLSL program pair with its render states, and named parameters that are
// the programs' uniforms. Parameters, techniques and passes are named by
// their names in the file. Every operation but Load fails until a Load has
// succeeded.
class IEffect {
public:
    virtual ~IEffect() = default;
    virtual int32_t AddRef() = 0;
    virtual int32_t Release() = 0;

    // Replaces a loaded effect; a compile error leaves nothing loaded.
    virtual bool Load(const void* data, uint32_t bytes) = 0;
    virtual bool IsLoaded() = 0;
    virtual bool SetTechnique(const char* technique) = 0;
    // Raw bytes from the start of the parameter's value (32 bits a component).
    virtual bool SetValue(const char* parameter, const void* data, uint32_t bytes) = 0;
    // As the vector (red, green, blue, alpha) / 255.
    virtual bool SetColor(const char* parameter, const Color& color) = 0;
    // Four floats; a parameter with fewer components takes the first ones.
    virtual bool SetVector(const char* parameter, const float* vector) = 0;
    virtual bool SetMatrix(const char* parameter, const Matrix4& matrix) = 0;
    virtual bool SetTexture(const char* parameter, ITexture* texture) = 0;
    virtual bool GetValue(const char* parameter, void* out, uint32_t bytes) = 0;
    // Components times 255, truncated; missing ones read as (0, 0, 0, 1).
    virtual bool GetColor(const char* parameter, Color* out) = 0;
    // Four floats out; components the parameter lacks are left as they are.
    virtual bool GetVector(const char* parameter, float* out) = 0;
    virtual bool GetVector3(const char* parameter, float* out) = 0;
    virtual bool GetVector2(const char* parameter, float* out) = 0;
    virtual bool GetMatrix(const char* parameter, Matrix4* out) = 0;
    // Starts the current technique; its pass count, 0 on failure.
    virtual uint32_t Begin() = 0;
    // Restores the render states the passes changed.
    virtual bool End() = 0;
    // Draw calls between BeginPass and EndPass go through the pass's programs.
    virtual bool BeginPass(uint32_t pass) = 0;
    virtual bool EndPass() = 0;
};

// Each Load returns a new effect (registered with the renderer) or null.
class IEffectLoader {
public:
    virtual ~IEffectLoader() = default;
    virtual int32_t AddRef() = 0;
    virtual int32_t Release() = 0;

    virtual IEffect* Load(IFile* file) = 0;
    virtual IEffect* Load(const char16_t* path) = 0;
    virtual IEffect* Load(IInputStream* stream) = 0;
    virtual IEffect* Load(const void* data, uint32_t bytes) = 0;
};

// Null for a null renderer.
VELL_API IEffectLoader* CreateEffectLoader(IRenderer* renderer);

}  // namespace vell
