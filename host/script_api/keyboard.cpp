/*
 * Registers the script class Keyboard with only the shared input methods over a keyboard device,
 * made through the ready input context. It also registers the KEY_* constants, whose values are
 * the entry indices those methods take.
 */
#include "host/script_api/input_constants.h"
#include "host/script_api/input_methods.h"
#include "host/script_api/script_classes.h"

namespace brelt {

namespace {

int g_keyboardTag;
using Methods = InputMethods<vell::IKeyboard, &g_keyboardTag>;

// Arguments are ignored.
SQInteger Construct(HSQUIRRELVM v) {
    auto* object = new InputObject<vell::IKeyboard>;
    if (InputContext* input = ReadyInput())
        object->device = vell::Ref<vell::IKeyboard>::Adopt(vell::CreateKeyboard(input->GetWindow()));
    AttachNative(v, object);
    return 0;
}

}  // namespace

void RegisterKeyboardClass(HSQUIRRELVM v) {
    static constexpr auto kMethods = Methods::Shared();
    RegisterNativeClass(v, u"Keyboard", &g_keyboardTag, Construct, kMethods);
    RegisterConstants(v, KeyConstants());
}

}  // namespace brelt
