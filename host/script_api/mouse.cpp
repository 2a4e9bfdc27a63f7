/*
 * Registers the script class Mouse: the shared input methods over a mouse device, with IsAnykey
 * counting only the three buttons, plus SetPosition, GetPositionX and GetPositionY. Without a
 * ready input context the instance has no device; the position getters then give 0 and SetPosition
 * does nothing. The MOUSE_* constants name the button entries.
 */
#include "host/script_api/input_constants.h"
#include "host/script_api/input_methods.h"
#include "host/script_api/script_classes.h"

namespace brelt {

namespace {

int g_mouseTag;

// Entries 0-2: left, right, middle.
constexpr uint32_t kButtonCount = 3;

// Only the buttons count: position and wheel entries do not.
bool AnyButtonPressed(const vell::IInputDevice& mouse) {
    // Checks entries 0, 1 and 2 in turn and stops at the first one held.
    for (uint32_t button = 0; button < kButtonCount; ++button) {
        if (mouse.IsPressed(button)) return true;
    }
    return false;
}

using Methods = InputMethods<vell::IMouse, &g_mouseTag, AnyButtonPressed>;

SQInteger Construct(HSQUIRRELVM v) {
    auto* object = new InputObject<vell::IMouse>;
    if (InputContext* input = ReadyInput())
        object->device = vell::Ref<vell::IMouse>::Adopt(vell::CreateMouse(input->GetWindow()));
    AttachNative(v, object);
    return 0;
}

SQInteger SetPosition(HSQUIRRELVM v) {
    InputObject<vell::IMouse>* object = Methods::This(v);
    if (!object) return InstanceError(v);
    SQInteger x = 0;
    SQInteger y = 0;
    if (!GetIntegerArgument(v, 2, x) || !GetIntegerArgument(v, 3, y)) return ArgumentError(v);
    // Both coordinates are narrowed to int32_t, and the device is handed a pointer to this local
    // point.
    const vell::Point2D<int32_t> position{static_cast<int32_t>(x), static_cast<int32_t>(y)};
    if (object->device) object->device->SetPosition(&position);
    return 0;
}

// One template serves both getters: the member pointer picks x or y of the device's current
// position.
template <int32_t vell::Point2D<int32_t>::*kCoordinate>
SQInteger GetPosition(HSQUIRRELVM v) {
    InputObject<vell::IMouse>* object = Methods::This(v);
    if (!object) return InstanceError(v);
    sq_pushinteger(v, object->device ? object->device->GetPosition().*kCoordinate : 0);
    return 1;
}

constexpr NativeMethod kOwnMethods[] = {
    {u"SetPosition", SetPosition},
    {u"GetPositionX", GetPosition<&vell::Point2D<int32_t>::x>},
    {u"GetPositionY", GetPosition<&vell::Point2D<int32_t>::y>},
};

}  // namespace

void RegisterMouseClass(HSQUIRRELVM v) {
    static constexpr auto kMethods = Methods::With(kOwnMethods);
    RegisterNativeClass(v, u"Mouse", &g_mouseTag, Construct, kMethods);
    RegisterConstants(v, MouseConstants());
}

}  // namespace brelt
