#pragma once

#include <string>

#include "core/object/ref_counted.h"
#include "graphics/renderer/device.h"
#include "graphics/renderer/device_effect.h"
#include "vell/effect.h"
#include "vell/ref.h"

namespace vell {

// An effect made empty by the renderer and loaded later; registered with the
// renderer, so it takes part in the lost and reset passes.
class Effect : public RefCounted<IEffect> {
public:
    ~Effect() override { Finalize(); }

    bool Load(const void* data, uint32_t bytes) override;
    bool IsLoaded() override { return effect_.Get() != nullptr; }
    bool SetTechnique(const char* technique) override;
    bool SetValue(const char* parameter, const void* data, uint32_t bytes) override;
    bool SetColor(const char* parameter, const Color& color) override;
    bool SetVector(const char* parameter, const float* vector) override;
    bool SetMatrix(const char* parameter, const Matrix4& matrix) override;
    bool SetTexture(const char* parameter, ITexture* texture) override;
    bool GetValue(const char* parameter, void* out, uint32_t bytes) override;
    bool GetColor(const char* parameter, Color* out) override;
    bool GetVector(const char* parameter, float* out) override;
    bool GetVector3(const char* parameter, float* out) override;
    bool GetVector2(const char* parameter, float* out) override;
    bool GetMatrix(const char* parameter, Matrix4* out) override;
    uint32_t Begin() override;
    bool End() override;
    bool BeginPass(uint32_t pass) override;
    bool EndPass() override;

    bool Initialize(Device* device);
    void Finalize();
    bool IsValid() const { return device_.Get() != nullptr; }
    void OnLostDevice();
    void OnResetDevice();
    void Unload();

    // The compiler's messages of the last Load; kept, not shown to users.
    const std::string& GetMessages() const { return messages_; }

private:
    // The effect when loaded and the name given, else null.
    DeviceEffect* Loaded(const char* name) const { return name ? effect_.Get() : nullptr; }
    bool GetVectorPart(const char* parameter, float* out, uint32_t components);

    Ref<Device> device_;
    Ref<DeviceEffect> effect_;
    std::string messages_;
};

}  // namespace vell
