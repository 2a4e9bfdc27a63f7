/*
 * Registers the script class Joypad. Its constructor takes exactly one integer, the pad number,
 * and makes a joypad for it through the ready input context, throwing a script error for a wrong
 * argument count or a non-integer. IsConnected joins the shared input methods, and the PAD_*
 * constants are registered beside the class.
 */
#include "host/script_api/input_constants.h"
#include "host/script_api/input_methods.h"
#include "host/script_api/script_classes.h"

namespace brelt {

namespace {

int g_joypadTag;
using Methods = InputMethods<vell::IJoypad, &g_joypadTag>;

SQInteger Construct(HSQUIRRELVM v) {
    // sq_gettop counts the instance too, so 2 means exactly one argument.
    if (sq_gettop(v) != 2) return sq_throwerror(v, u"Joypad.constructor():引数の数が正しくありません。");
    SQInteger number = 0;
    if (!GetIntegerArgument(v, 2, number)) return sq_throwerror(v, u"Joypad.constructor():第一引数が整数ではありません。");
    auto* object = new InputObject<vell::IJoypad>;
    // A number outside 0-15 gives no device.
    if (InputContext* input = ReadyInput())
        object->device = vell::Ref<vell::IJoypad>::Adopt(vell::CreateJoypad(input->GetWindow(), static_cast<int32_t>(number)));
    AttachNative(v, object);
    return 0;
}

SQInteger IsConnected(HSQUIRRELVM v) {
    InputObject<vell::IJoypad>* object = Methods::This(v);
    if (!object) return InstanceError(v);
    sq_pushinteger(v, object->device && object->device->IsConnected() ? 1 : 0);
    return 1;
}

constexpr NativeMethod kOwnMethods[] = {
    {u"IsConnected", IsConnected},
};

}  // namespace

void RegisterJoypadClass(HSQUIRRELVM v) {
    static constexpr auto kMethods = Methods::With(kOwnMethods);
    RegisterNativeClass(v, u"Joypad", &g_joypadTag, Construct, kMethods);
    RegisterConstants(v, PadConstants());
}

}  // namespace brelt
