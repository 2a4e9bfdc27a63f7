/*
 * Registers the script class Controller, a virtual input device that gathers a keyboard, a mouse
 * and the connected joypads under the DEVICE_* ids. AddKey binds a key number to a device id and
 * entry; RemoveKey and RemoveKeyAll drop those bindings. Construction makes the devices through
 * the ready input context. Without one, the instance has no device and its methods do nothing or
 * answer 0. The shared input methods come first in the method table, then this class's three, and
 * the DEVICE_* constants are registered beside the class.
 */
#include <array>

#include "host/script_api/input_constants.h"
#include "host/script_api/input_methods.h"
#include "host/script_api/script_classes.h"

namespace brelt {

namespace {

int g_controllerTag;
using Methods = InputMethods<vell::IVirtualInputDevice, &g_controllerTag>;

// These ids match DEVICE_KEYBOARD, DEVICE_MOUSE and DEVICE_PAD1 to DEVICE_PAD4: pad i gets 2 + i,
// so pad 3 is id 5.
constexpr int32_t kKeyboardId = 0;
constexpr int32_t kMouseId = 1;
constexpr int32_t kFirstPadId = 2;
constexpr int32_t kPadCount = 4;

// The keyboard, the mouse and the joypads attached now; a pad plugged in
// later never joins this controller.
vell::Ref<vell::IVirtualInputDevice> MakeController(void* window) {
    const auto keyboard = vell::Ref<vell::IInputDevice>::Adopt(vell::CreateKeyboard(window));
    const auto mouse = vell::Ref<vell::IInputDevice>::Adopt(vell::CreateMouse(window));
    std::array<vell::Ref<vell::IInputDevice>, kPadCount> pads;
    // One joypad is made per pad index 0 to 3, before it is known whether each is connected.
    for (int32_t i = 0; i < kPadCount; ++i) pads[i] = vell::Ref<vell::IInputDevice>::Adopt(vell::CreateJoypad(window, i));
    auto controller = vell::Ref<vell::IVirtualInputDevice>::Adopt(vell::CreateVirtualInputDevice());
    // With no virtual device the null Ref goes back, and the instance is left without a device.
    if (!controller) return controller;
    controller->SetDevice(kKeyboardId, keyboard.Get());
    controller->SetDevice(kMouseId, mouse.Get());
    for (int32_t i = 0; i < kPadCount; ++i) {
        // Only pads connected now are registered, so a DEVICE_PADn id whose pad was absent stays
        // unregistered and AddKey calls naming it are refused.
        if (pads[i] && pads[i]->IsConnected()) controller->SetDevice(kFirstPadId + i, pads[i].Get());
    }
    return controller;
}

// Arguments are ignored.
SQInteger Construct(HSQUIRRELVM v) {
    auto* object = new InputObject<vell::IVirtualInputDevice>;
    // Without a ready input context the object keeps a null device.
    if (InputContext* input = ReadyInput()) object->device = MakeController(input->GetWindow());
    AttachNative(v, object);
    return 0;
}

// The device's refusal (a key of 256 or more, a device id not registered)
// is not passed on.
SQInteger AddKey(HSQUIRRELVM v) {
    InputObject<vell::IVirtualInputDevice>* object = Methods::This(v);
    if (!object) return InstanceError(v);
    SQInteger key = 0;
    SQInteger device = 0;
    SQInteger entry = 0;
    // Key, device id and entry come from stack slots 2, 3 and 4; if any is not an integer, nothing
    // is added.
    if (!GetIntegerArgument(v, 2, key) || !GetIntegerArgument(v, 3, device) || !GetIntegerArgument(v, 4, entry))
        return ArgumentError(v);
    if (object->device)
        object->device->AddKey(static_cast<int32_t>(key), static_cast<int32_t>(device), static_cast<int32_t>(entry));
    return 0;
}

SQInteger RemoveKey(HSQUIRRELVM v) {
    InputObject<vell::IVirtualInputDevice>* object = Methods::This(v);
    if (!object) return InstanceError(v);
    SQInteger key = 0;
    if (!GetIntegerArgument(v, 2, key)) return ArgumentError(v);
    if (object->device) object->device->RemoveKey(static_cast<int32_t>(key));
    return 0;
}

SQInteger RemoveKeyAll(HSQUIRRELVM v) {
    InputObject<vell::IVirtualInputDevice>* object = Methods::This(v);
    if (!object) return InstanceError(v);
    if (object->device) object->device->RemoveAllKeys();
    return 0;
}

constexpr NativeMethod kOwnMethods[] = {
    {u"AddKey", AddKey},
    {u"RemoveKey", RemoveKey},
    {u"RemoveKeyAll", RemoveKeyAll},
};

}  // namespace

void RegisterControllerClass(HSQUIRRELVM v) {
    static constexpr auto kMethods = Methods::With(kOwnMethods);
    RegisterNativeClass(v, u"Controller", &g_controllerTag, Construct, kMethods);
    RegisterConstants(v, DeviceConstants());
}

}  // namespace brelt
