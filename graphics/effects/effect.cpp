/*
 * Wraps one compiled device effect behind the effect interface. Initialize ties the object to a
 * device, and Load compiles bytes through that device and keeps the compiler messages. Every
 * setter and getter forwards to the loaded effect after checking the name and pointers, and
 * returns false when nothing is loaded. Drawing runs Begin for the pass count, then BeginPass and
 * EndPass for each pass, then End.
 */
#include "graphics/effects/effect.h"

#include <algorithm>

#include "vell/texture.h"

namespace vell {

bool Effect::Initialize(Device* device) {
    // Finalize runs first, so a second Initialize drops the old effect and device even when the
    // new device is null.
    Finalize();
    if (!device) return false;
    device_ = Ref<Device>::Share(device);
    return true;
}

void Effect::Finalize() {
    Unload();
    device_.Reset();
}

void Effect::Unload() {
    effect_.Reset();
    messages_.clear();
}

void Effect::OnLostDevice() {
    if (effect_) effect_->OnLostDevice();
}

void Effect::OnResetDevice() {
    if (effect_) effect_->OnResetDevice();
}

bool Effect::Load(const void* data, uint32_t bytes) {
    // Unloading first means a failed Load leaves no effect from an earlier load, and messages_
    // holds only this attempt's output.
    Unload();
    if (!IsValid() || !data || bytes == 0) return false;
    effect_ = Ref<DeviceEffect>::Adopt(device_->CreateEffect(data, bytes, &messages_));
    // The result is whether the device produced an effect; messages_ can be filled either way.
    return IsLoaded();
}

bool Effect::SetTechnique(const char* technique) {
    DeviceEffect* effect = Loaded(technique);
    return effect && effect->SetTechnique(technique);
}

bool Effect::SetValue(const char* parameter, const void* data, uint32_t bytes) {
    DeviceEffect* effect = Loaded(parameter);
    return effect && data && effect->SetValue(parameter, data, bytes);
}

bool Effect::SetColor(const char* parameter, const Color& color) {
    // Bytes 0..255 become 0..1 in red, green, blue, alpha order, so an alpha of 255 becomes 1.0
    // and 128 becomes about 0.502.
    const float vector[4] = {color.red / 255.0f, color.green / 255.0f, color.blue / 255.0f, color.alpha / 255.0f};
    return SetVector(parameter, vector);
}

bool Effect::SetVector(const char* parameter, const float* vector) {
    DeviceEffect* effect = Loaded(parameter);
    return effect && vector && effect->SetVector(parameter, vector);
}

bool Effect::SetMatrix(const char* parameter, const Matrix4& matrix) {
    DeviceEffect* effect = Loaded(parameter);
    return effect && effect->SetMatrix(parameter, &matrix.m[0][0]);
}

bool Effect::SetTexture(const char* parameter, ITexture* texture) {
    DeviceEffect* effect = Loaded(parameter);
    return effect && texture && effect->SetTexture(parameter, texture->GetDeviceTexture());
}

bool Effect::GetValue(const char* parameter, void* out, uint32_t bytes) {
    DeviceEffect* effect = Loaded(parameter);
    return effect && out && effect->GetValue(parameter, out, bytes);
}

bool Effect::GetColor(const char* parameter, Color* out) {
    float vector[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    // vector holds red, green, blue, alpha as SetColor writes them, while the braces below follow
    // Color's member order, which starts at blue. A component of 0.5 becomes 127, because the
    // conversion truncates 127.5.
    if (!out || !GetVector(parameter, vector)) return false;
    // Components outside 0..1 (and NaN) are held to a byte: converting them
    // unclamped is undefined.
    const auto byte = [](float v) { return static_cast<uint8_t>(v > 0.0f ? std::min(v, 1.0f) * 255.0f : 0.0f); };
    *out = {byte(vector[2]), byte(vector[1]), byte(vector[0]), byte(vector[3])};
    return true;
}

bool Effect::GetVector(const char* parameter, float* out) {
    DeviceEffect* effect = Loaded(parameter);
    return effect && out && effect->GetVector(parameter, out);
}

// Reads the full four-component vector and copies only the first components. The callers ask for 3
// or 2, and out must have room for that many.
bool Effect::GetVectorPart(const char* parameter, float* out, uint32_t components) {
    float vector[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    if (!out || !GetVector(parameter, vector)) return false;
    std::copy_n(vector, components, out);
    return true;
}

bool Effect::GetVector3(const char* parameter, float* out) { return GetVectorPart(parameter, out, 3); }

bool Effect::GetVector2(const char* parameter, float* out) { return GetVectorPart(parameter, out, 2); }

bool Effect::GetMatrix(const char* parameter, Matrix4* out) {
    DeviceEffect* effect = Loaded(parameter);
    return effect && out && effect->GetMatrix(parameter, &out->m[0][0]);
}

// Zero covers a missing effect, a failed Begin and a reported count of zero alike, so a loop over
// the passes simply does not run.
uint32_t Effect::Begin() {
    uint32_t passes = 0;
    if (!effect_ || !effect_->Begin(&passes)) return 0;
    return passes;
}

bool Effect::End() { return effect_ && effect_->End(); }

bool Effect::BeginPass(uint32_t pass) { return effect_ && effect_->BeginPass(pass); }

bool Effect::EndPass() { return effect_ && effect_->EndPass(); }

}  // namespace vell
