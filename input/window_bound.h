#pragma once

namespace vell {

// A device bound to a window: while the window lacks keyboard focus it
// reads all zero without polling, so anything still held when focus returns
// reads as pushed again.
template <class Device>
class WindowBound final : public Device {
public:
    using Device::Device;

    bool Update() override {
        if (!this->Source().IsWindowActive(this->Window())) {
            this->Clear();
            return true;
        }
        return Device::Update();
    }
};

}  // namespace vell
