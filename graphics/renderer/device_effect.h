#pragma once

#include <cstdint>

#include "graphics/renderer/device.h"

namespace vell {

// A compiled effect as the device keeps it: parameter values, the current
// technique and, between Begin and End, the render states to restore.
// Parameters, techniques and passes are named by their names in the file.
class DeviceEffect : public DeviceObject {
public:
    virtual bool SetTechnique(const char* name) = 0;
    // The first bytes of the value (32 bits a component); no more than it holds.
    virtual bool SetValue(const char* name, const void* data, uint32_t bytes) = 0;
    virtual bool GetValue(const char* name, void* out, uint32_t bytes) = 0;
    // Four floats; a float parameter with fewer components takes or gives
    // only its own, the rest of out is left alone.
    virtual bool SetVector(const char* name, const float* vector) = 0;
    virtual bool GetVector(const char* name, float* out) = 0;
    // Sixteen floats, row-major; smaller matrices take the top-left part.
    virtual bool SetMatrix(const char* name, const float* matrix) = 0;
    virtual bool GetMatrix(const char* name, float* out) = 0;
    virtual bool SetTexture(const char* name, DeviceTexture* texture) = 0;
    virtual bool Begin(uint32_t* passes) = 0;
    virtual bool End() = 0;
    virtual bool BeginPass(uint32_t pass) = 0;
    virtual bool EndPass() = 0;
    virtual void OnLostDevice() = 0;
    virtual void OnResetDevice() = 0;
};

}  // namespace vell
