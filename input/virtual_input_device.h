#pragma once

#include <array>
#include <map>
#include <vector>

#include "input/device_banks.h"
#include "vell/input.h"
#include "vell/ref.h"

namespace vell {

inline constexpr uint32_t kVirtualKeyCount = 256;

// Virtual keys bound to entries of registered devices. Each Update polls
// every device and gives each key the value of its first pressed binding.
class VirtualInputDevice final : public DeviceBanks<IVirtualInputDevice, kVirtualKeyCount> {
public:
    bool Update() override;
    bool IsConnected() const override;
    bool SetDevice(int32_t id, IInputDevice* device) override;
    void RemoveDevice(int32_t id) override;
    void RemoveAllDevices() override;
    bool AddKey(int32_t key, int32_t deviceId, int32_t entry) override;
    void RemoveKey(int32_t key) override;
    void RemoveAllKeys() override;
    bool HasDevice(int32_t id) const override;

private:
    struct Binding {
        int32_t deviceId;
        uint32_t entry;
        // Kept alive by devices_: removing a device removes its bindings.
        IInputDevice* device;
    };

    // Polled in ascending order of id taken as unsigned.
    std::map<uint32_t, Ref<IInputDevice>> devices_;
    std::array<std::vector<Binding>, kVirtualKeyCount> bindings_;
};

}  // namespace vell
