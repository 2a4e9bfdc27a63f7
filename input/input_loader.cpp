/*
 * Turns an XML input description into a virtual input device. Each Load overload gives FromXml a
 * parse step, and FromXml makes an XML loader and passes the root node to LoadFromXml. LoadFromXml
 * creates an empty virtual device, registers a physical device for each child of "devices", then
 * adds the bindings of each child of "keys". Every device is made for the window kept by
 * Initialize.
 */
#include <string_view>

#include "core/object/ref_counted.h"
#include "vell/file.h"
#include "vell/input.h"
#include "vell/ref.h"
#include "vell/xml.h"

namespace vell {
namespace {

// "PAD[0]" to "PAD[9]" give the digit; anything else -1.
int32_t PadNumber(std::u16string_view kind) {
    // Example: "PAD[3]" has size 6 and ']' at index 5, giving 3; "PAD[10]" has size 7, giving -1.
    if (kind.size() != 6 || !kind.starts_with(u"PAD[") || kind[5] != u']') return -1;
    if (kind[4] < u'0' || kind[4] > u'9') return -1;
    return kind[4] - u'0';
}

// A null parent, such as a missing "devices" element, visits nothing.
template <class Visit>
void ForEachChild(IXmlNode* parent, Visit visit) {
    if (!parent) return;
    const uint32_t count = parent->GetChildCount();
    for (uint32_t i = 0; i < count; ++i) visit(parent->GetChild(i));
}

// Builds virtual devices from an input description: the physical devices
// under "devices", the key bindings under "keys".
class InputLoader final : public RefCounted<IInputLoader> {
public:
    IVirtualInputDevice* Load(IFile* file) override {
        return FromXml([file](IXmlLoader& xml) { return file ? xml.Load(file) : nullptr; });
    }

    IVirtualInputDevice* Load(const char16_t* path) override {
        // Delegates to Load(IFile*), so a path that yields no file returns null.
        if (!IsReady() || !path) return nullptr;
        auto file = Ref<IFile>::Adopt(CreateFileFromPath(path));
        return file ? Load(file.Get()) : nullptr;
    }

    IVirtualInputDevice* Load(IInputStream* stream) override {
        return FromXml([stream](IXmlLoader& xml) { return stream ? xml.Load(stream) : nullptr; });
    }

    IVirtualInputDevice* Load(const void* data, uint32_t size) override {
        return FromXml([data, size](IXmlLoader& xml) { return data ? xml.Load(data, size) : nullptr; });
    }

    bool Initialize(void* window) override {
        // Finalize runs before the window is stored, and the stored window serves every device
        // made later; Initialize always reports success.
        Finalize();
        window_ = window;
        return true;
    }

    void Finalize() override {}

    bool IsReady() const override { return true; }

    IVirtualInputDevice* LoadFromXml(IXmlNode* root) override {
        if (!root) return nullptr;
        auto device = Ref<IVirtualInputDevice>::Adopt(CreateVirtualInputDevice());
        // Devices are read before keys so that bindings can name device ids already set.
        ForEachChild(root->GetChild(u"devices"), [&](IXmlNode* element) { AddDeviceFromXml(device.Get(), element); });
        ForEachChild(root->GetChild(u"keys"), [&](IXmlNode* element) { AddKeyFromXml(device.Get(), element); });
        return device.Detach();
    }

    bool AddDeviceFromXml(IVirtualInputDevice* device, IXmlNode* element) override {
        if (!device || !element) return false;
        // An element without an id names no slot: skipped.
        IXmlAttribute* id = element->GetAttribute(u"id");
        if (!id) return false;
        const char16_t* text = element->GetString();
        const std::u16string_view kind = text ? text : u"";
        Ref<IInputDevice> made;
        // The element text picks the kind, matched exactly: "KEYBOARD", "MOUSE" or "PAD[n]"; any
        // other text, or none, makes nothing and returns false.
        if (kind == u"KEYBOARD") {
            made = Ref<IInputDevice>::Adopt(CreateKeyboard(window_));
        } else if (kind == u"MOUSE") {
            made = Ref<IInputDevice>::Adopt(CreateMouse(window_));
        } else if (const int32_t number = PadNumber(kind); number >= 0) {
            // The member CreateJoypad drops a pad that is not connected at load time, so that
            // element returns false.
            made = Ref<IInputDevice>::Adopt(this->CreateJoypad(window_, number));
        }
        return made && device->SetDevice(id->GetInt(), made.Get());
    }

    bool AddKeyFromXml(IVirtualInputDevice* device, IXmlNode* element) override {
        if (!device || !element) return false;
        IXmlAttribute* key = element->GetAttribute(u"id");
        if (!key) return false;
        ForEachChild(element, [&](IXmlNode* binding) {
            // Bindings to devices that were not registered are refused by AddKey.
            if (IXmlAttribute* deviceId = binding->GetAttribute(u"device")) {
                // Each child with a device attribute adds one binding: the key's id, that device
                // id and the child's own integer.
                device->AddKey(key->GetInt(), deviceId->GetInt(), binding->GetInt());
            }
        });
        // True once the key has an id, whatever the bindings did.
        return true;
    }

    IJoypad* CreateJoypad(void* window, int32_t number) override {
        auto pad = Ref<IJoypad>::Adopt(vell::CreateJoypad(window, number));
        if (!pad || !pad->IsConnected()) return nullptr;
        return pad.Detach();
    }

private:
    template <class Parse>
    IVirtualInputDevice* FromXml(Parse parse) {
        if (!IsReady()) return nullptr;
        auto xml = Ref<IXmlLoader>::Adopt(CreateXmlLoader());
        if (!xml) return nullptr;
        // A parse that returns null, including for null input, gives null.
        auto root = Ref<IXmlNode>::Adopt(parse(*xml));
        return root ? LoadFromXml(root.Get()) : nullptr;
    }

    void* window_ = nullptr;
};

}  // namespace

IInputLoader* CreateInputLoader(void* window) { return CreateInitialized<InputLoader, IInputLoader>(window); }

}  // namespace vell
