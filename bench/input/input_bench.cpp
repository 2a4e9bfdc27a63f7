/*
 * Times one Update of input devices under Google Benchmark, with a ScriptedInputSource installed
 * as the global input source. Each benchmark installs the source before it creates any device,
 * releases the devices in an inner scope, and only then clears the source, so no device outlives
 * it. Key 47 is held down so that Update has one pressed key to report, and DoNotOptimize keeps
 * the state read from being discarded.
 */
#include <benchmark/benchmark.h>

#include "input/scripted_input_source.h"
#include "vell/input.h"
#include "vell/ref.h"

namespace vell {
namespace {

// One frame's poll of a controller as games set it up: keyboard, mouse and
// four pads, every virtual key bound to a key and a pad button.
void BM_VirtualDeviceUpdate(benchmark::State& state) {
    ScriptedInputSource source;
    SetInputSource(&source);
    {
        auto device = Ref<IVirtualInputDevice>::Adopt(CreateVirtualInputDevice());
        device->SetDevice(0, Ref<IKeyboard>::Adopt(CreateKeyboard(nullptr)).Get());
        device->SetDevice(1, Ref<IMouse>::Adopt(CreateMouse(nullptr)).Get());
        for (int32_t pad = 0; pad < 4; ++pad) {
            source.SetJoystickConnected(pad, true);
            // Pads are marked connected before they are created and assigned to slots 2 to 5.
            device->SetDevice(2 + pad, Ref<IJoypad>::Adopt(CreateJoypad(nullptr, pad)).Get());
        }
        for (int32_t key = 0; key < 256; ++key) {
            // Each key gets two bindings. For key 13, the first is slot 0, code 13, and the second
            // is slot 3, code 5, because 2 + 13 % 4 = 3 and 4 + 13 % 12 = 5.
            device->AddKey(key, 0, key % 101);
            device->AddKey(key, 2 + key % 4, 4 + key % 12);
        }
        source.SetKey(47, true);
        for (auto _ : state) {
            device->Update();
            benchmark::DoNotOptimize(device->GetStateArray(0));
        }
    }
    SetInputSource(nullptr);
}
BENCHMARK(BM_VirtualDeviceUpdate);

void BM_KeyboardUpdate(benchmark::State& state) {
    ScriptedInputSource source;
    SetInputSource(&source);
    {
        auto keyboard = Ref<IKeyboard>::Adopt(CreateKeyboard(nullptr));
        source.SetKey(47, true);
        for (auto _ : state) {
            keyboard->Update();
            benchmark::DoNotOptimize(keyboard->GetStateArray(0));
        }
    }
    SetInputSource(nullptr);
}
BENCHMARK(BM_KeyboardUpdate);

}  // namespace
}  // namespace vell
