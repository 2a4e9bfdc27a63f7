// The input description loader, then the virtual device it builds, read.
#include "fuzz/fuzz_input.h"
#include "vell/input.h"

using namespace vell;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A pad starts SDL's joystick layer, which scans every device when it
    // starts from nothing; one pad held for the whole run keeps the others cheap.
    static const auto heldPad = Ref<IJoypad>::Adopt(CreateJoypad(nullptr, 0));
    auto loader = Ref<IInputLoader>::Adopt(CreateInputLoader(nullptr));
    auto device = Ref<IVirtualInputDevice>::Adopt(loader->Load(data, static_cast<uint32_t>(size)));
    if (!device) return 0;
    device->Update();
    volatile int32_t sum = 0;
    for (int32_t id = -1; id < 16; ++id) sum = sum + device->HasDevice(id);
    for (uint32_t key = 0; key < 257; ++key) sum = sum + device->IsPressed(key) + device->GetValue(key);
    return 0;
}
