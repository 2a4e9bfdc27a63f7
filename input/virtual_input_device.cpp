/*
 * Fills a bank of 256 virtual key values from entries of registered devices, which are held by
 * reference in an id-keyed map. Update takes the bank that Flip returns, zeroes it, polls every
 * device once, then gives each key the value of its first binding whose device reports pressed.
 * Bindings keep raw device pointers, so every path that drops a device from the map first erases
 * the bindings that point at it.
 */
#include "input/virtual_input_device.h"

#include <algorithm>

namespace vell {

bool VirtualInputDevice::Update() {
    Bank& bank = Flip();
    bank.fill(0);
    // Devices are polled before any binding is read, so all keys see the same poll.
    for (auto& [id, device] : devices_) device->Update();
    for (uint32_t key = 0; key < kVirtualKeyCount; ++key) {
        for (const Binding& binding : bindings_[key]) {
            if (binding.device->IsPressed(binding.entry)) {
                // Later bindings of this key are not consulted; a key with no pressed binding
                // keeps the zero from fill.
                bank[key] = binding.device->GetValue(binding.entry);
                break;
            }
        }
    }
    return true;
}

bool VirtualInputDevice::IsConnected() const {
    return std::any_of(devices_.begin(), devices_.end(),
                       [](const auto& entry) { return entry.second->IsConnected(); });
}

bool VirtualInputDevice::SetDevice(int32_t id, IInputDevice* device) {
    // Held before the old registration goes, in case it is the same object.
    auto held = Ref<IInputDevice>::Share(device);
    RemoveDevice(id);
    // Registered in itself, the device would poll itself without end and
    // never be freed.
    if (!held || device == this) return false;
    devices_.emplace(static_cast<uint32_t>(id), std::move(held));
    return true;
}

void VirtualInputDevice::RemoveDevice(int32_t id) {
    for (auto& list : bindings_) {
        std::erase_if(list, [id](const Binding& binding) { return binding.deviceId == id; });
    }
    devices_.erase(static_cast<uint32_t>(id));
}

void VirtualInputDevice::RemoveAllDevices() {
    // Keys are cleared before devices so no binding outlives the reference holding its device.
    RemoveAllKeys();
    devices_.clear();
}

bool VirtualInputDevice::AddKey(int32_t key, int32_t deviceId, int32_t entry) {
    // Compared unsigned, so negative keys are refused too.
    if (static_cast<uint32_t>(key) >= kVirtualKeyCount) return false;
    const auto found = devices_.find(static_cast<uint32_t>(deviceId));
    if (found == devices_.end()) return false;
    // The entry is not checked, and duplicates are kept; a new binding goes last, so earlier ones
    // take precedence.
    bindings_[key].push_back({deviceId, static_cast<uint32_t>(entry), found->second.Get()});
    return true;
}

void VirtualInputDevice::RemoveKey(int32_t key) {
    if (static_cast<uint32_t>(key) < kVirtualKeyCount) bindings_[key].clear();
}

void VirtualInputDevice::RemoveAllKeys() {
    for (auto& list : bindings_) list.clear();
}

bool VirtualInputDevice::HasDevice(int32_t id) const { return devices_.contains(static_cast<uint32_t>(id)); }

IVirtualInputDevice* CreateVirtualInputDevice() { return new VirtualInputDevice(); }

}  // namespace vell
