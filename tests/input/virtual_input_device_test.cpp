/*
 * Tests the virtual input device, which maps numbered virtual keys (0 to 255) onto keys of real
 * keyboard, mouse and joypad devices registered under small integer ids. The fixture registers one
 * device of each kind, and each test scripts raw input on the inherited source before calling
 * Update, which polls every registered device and then resolves each virtual key from its bindings
 * in the order they were added. Tests also cover removing bindings and devices, reference counting
 * of held devices, and the connected state.
 */
#include "scripted_input.h"
#include "vell/input.h"
#include "vell/ref.h"

namespace vell {
namespace {

// Device ids under which the fixture registers its three devices; AddKey names a device by these
// ids.
constexpr int32_t kKeyboardId = 0;
constexpr int32_t kMouseId = 1;
constexpr int32_t kPadId = 2;
// Key codes fed to the scripted source and bound through the virtual device; the numbers are used
// as they stand.
constexpr uint32_t kKeySpace = 6;
constexpr uint32_t kKeyUp = 22;
// Pad key read as pushed when joystick axis 1 is driven fully negative, as the first test relies
// on.
constexpr int32_t kPadUp = 1;
constexpr int32_t kPadButton1 = 4;

class VirtualDeviceTest : public ScriptedInput {
protected:
    VirtualDeviceTest() {
        // Joystick 0 must read as connected, or the pad created on index 0 would report nothing.
        source.SetJoystickConnected(0, true);
        virtualDevice->SetDevice(kKeyboardId, keyboard.Get());
        virtualDevice->SetDevice(kMouseId, mouse.Get());
        virtualDevice->SetDevice(kPadId, pad.Get());
    }

    // Adopt takes over the reference returned by each Create call, so the fixture holds exactly
    // one reference to each device.
    Ref<IKeyboard> keyboard = Ref<IKeyboard>::Adopt(CreateKeyboard(nullptr));
    Ref<IMouse> mouse = Ref<IMouse>::Adopt(CreateMouse(nullptr));
    Ref<IJoypad> pad = Ref<IJoypad>::Adopt(CreateJoypad(nullptr, 0));
    Ref<IVirtualInputDevice> virtualDevice = Ref<IVirtualInputDevice>::Adopt(CreateVirtualInputDevice());
};

TEST_F(VirtualDeviceTest, KeyReadsItsFirstPressedBinding) {
    ASSERT_TRUE(virtualDevice->AddKey(0, kKeyboardId, kKeyUp));
    ASSERT_TRUE(virtualDevice->AddKey(0, kPadId, kPadUp));

    virtualDevice->Update();
    EXPECT_FALSE(virtualDevice->IsPressed(0));

    source.SetJoystickAxis(0, 1, -32768);
    virtualDevice->Update();
    // The pad binding alone makes key 0 pressed; the virtual value is the pad's own value for that
    // key, 1 here.
    EXPECT_TRUE(virtualDevice->IsPushed(0));
    EXPECT_EQ(virtualDevice->GetValue(0), 1);

    source.SetKey(kKeyUp, true);
    virtualDevice->Update();
    // The key was already pressed in the last update, so it is held rather than newly pushed. Its
    // value switches to the keyboard's 128 because the keyboard binding was added first and is now
    // pressed too.
    EXPECT_FALSE(virtualDevice->IsPushed(0));
    EXPECT_EQ(virtualDevice->GetValue(0), 128);

    source.SetKey(kKeyUp, false);
    source.SetJoystickAxis(0, 1, 0);
    virtualDevice->Update();
    // With no binding pressed the value falls back to 0.
    EXPECT_EQ(virtualDevice->GetValue(0), 0);
}

TEST_F(VirtualDeviceTest, MouseBindingAddedFirstWinsOverAKey) {
    virtualDevice->AddKey(5, kMouseId, 0);
    virtualDevice->AddKey(5, kKeyboardId, kKeySpace);
    source.SetMouseButton(0, true);
    source.SetKey(kKeySpace, true);
    virtualDevice->Update();
    // Both bindings are pressed, so the value comes from the one added first, the mouse, and is
    // not the keyboard's 128.
    EXPECT_EQ(virtualDevice->GetValue(5), mouse->GetValue(0));
    EXPECT_NE(virtualDevice->GetValue(5), 128);
}

TEST_F(VirtualDeviceTest, AddKeyRefusesOutOfRangeKeysAndUnknownDevices) {
    // Virtual keys outside 0 to 255 are refused, and so is id 7, which names no registered device.
    EXPECT_FALSE(virtualDevice->AddKey(256, kKeyboardId, kKeySpace));
    EXPECT_FALSE(virtualDevice->AddKey(-1, kKeyboardId, kKeySpace));
    EXPECT_FALSE(virtualDevice->AddKey(0, 7, kKeySpace));
    EXPECT_TRUE(virtualDevice->AddKey(255, kKeyboardId, kKeySpace));
    source.SetKey(kKeySpace, true);
    virtualDevice->Update();
    uint32_t pressed[4] = {};
    // GetPressedList returns the count of pressed virtual keys and writes up to the given number
    // of them; only key 255 is bound, so it is the only entry.
    EXPECT_EQ(virtualDevice->GetPressedList(pressed, 4), 1);
    EXPECT_EQ(pressed[0], 255u);
}

TEST_F(VirtualDeviceTest, SettingANullDeviceRemovesTheOldOneAndItsBindings) {
    virtualDevice->AddKey(0, kPadId, kPadButton1);
    // A null device clears the slot and returns false. The binding to the pad goes with it, so the
    // second AddKey fails for lack of a device.
    EXPECT_FALSE(virtualDevice->SetDevice(kPadId, nullptr));
    EXPECT_FALSE(virtualDevice->HasDevice(kPadId));
    EXPECT_FALSE(virtualDevice->AddKey(0, kPadId, kPadButton1));

    // Registered again, the old bindings stay gone.
    ASSERT_TRUE(virtualDevice->SetDevice(kPadId, pad.Get()));
    source.SetJoystickButton(0, 0, true);
    virtualDevice->Update();
    // Re-registering the same pad does not bring back key 0's binding, so pressing the button
    // leaves it released.
    EXPECT_FALSE(virtualDevice->IsPressed(0));
}

TEST_F(VirtualDeviceTest, RemovingADeviceKeepsTheKeysOtherBindings) {
    for (int32_t key : {1, 2}) {
        virtualDevice->AddKey(key, kPadId, kPadButton1);
        virtualDevice->AddKey(key, kKeyboardId, kKeySpace);
    }
    virtualDevice->RemoveDevice(kPadId);
    EXPECT_FALSE(virtualDevice->HasDevice(kPadId));
    source.SetJoystickButton(0, 0, true);
    virtualDevice->Update();
    // Only the pad bindings were removed; the keyboard bindings on keys 1 and 2 remain and press
    // both keys once space is held.
    EXPECT_FALSE(virtualDevice->IsPressed(1));
    source.SetKey(kKeySpace, true);
    virtualDevice->Update();
    EXPECT_TRUE(virtualDevice->IsPressed(1));
    EXPECT_TRUE(virtualDevice->IsPressed(2));
}

TEST_F(VirtualDeviceTest, RemovingKeysDropsTheirBindings) {
    virtualDevice->AddKey(1, kKeyboardId, kKeySpace);
    virtualDevice->AddKey(2, kKeyboardId, kKeySpace);
    virtualDevice->AddKey(3, kKeyboardId, kKeySpace);
    source.SetKey(kKeySpace, true);
    virtualDevice->RemoveKey(1);
    virtualDevice->Update();
    // A null buffer with size 0 still returns the count: keys 2 and 3 are left after key 1 was
    // removed.
    EXPECT_EQ(virtualDevice->GetPressedList(nullptr, 0), 2);
    virtualDevice->RemoveAllKeys();
    virtualDevice->Update();
    EXPECT_EQ(virtualDevice->GetPressedList(nullptr, 0), 0);
    // RemoveAllKeys drops bindings but leaves the registered devices in place.
    EXPECT_TRUE(virtualDevice->HasDevice(kKeyboardId));
}

TEST_F(VirtualDeviceTest, UpdatePollsEveryDeviceOnce) {
    source.SetKey(kKeySpace, true);
    virtualDevice->Update();
    EXPECT_TRUE(keyboard->IsPushed(kKeySpace));
    virtualDevice->Update();
    // Each Update polls the keyboard once, so space is pushed only on the first update that sees
    // it held.
    EXPECT_FALSE(keyboard->IsPushed(kKeySpace));
}

TEST_F(VirtualDeviceTest, HoldsAReferenceToEachDeviceUntilRemoved) {
    // AddRef returns the new count: 3 is the fixture's reference, the virtual device's and this
    // call's. After RemoveAllDevices it drops to 2.
    EXPECT_EQ(keyboard->AddRef(), 3);
    keyboard->Release();
    virtualDevice->RemoveAllDevices();
    EXPECT_FALSE(virtualDevice->HasDevice(kMouseId));
    EXPECT_EQ(keyboard->AddRef(), 2);
    keyboard->Release();
}

TEST_F(VirtualDeviceTest, ReplacingADeviceWithItselfKeepsItAlive) {
    IKeyboard* only = keyboard.Detach();  // the virtual device now holds the only other reference
    only->Release();
    // Setting the device already in the slot must not release the old reference before taking the
    // new one, since that reference is the only one left.
    EXPECT_TRUE(virtualDevice->SetDevice(kKeyboardId, only));
    EXPECT_EQ(only->GetCount(), 101);
}

TEST_F(VirtualDeviceTest, RefusesToHoldItself) {
    // Registering the virtual device inside itself is refused, and no reference to itself is kept:
    // its count stays at the fixture's one plus this AddRef.
    EXPECT_FALSE(virtualDevice->SetDevice(kKeyboardId, virtualDevice.Get()));
    EXPECT_FALSE(virtualDevice->HasDevice(kKeyboardId));
    EXPECT_TRUE(virtualDevice->Update());
    EXPECT_EQ(virtualDevice->AddRef(), 2);
    virtualDevice->Release();
}

TEST_F(VirtualDeviceTest, ConnectedWhenAnyDeviceIs) {
    auto empty = Ref<IVirtualInputDevice>::Adopt(CreateVirtualInputDevice());
    EXPECT_FALSE(empty->IsConnected());
    auto absentPad = Ref<IJoypad>::Adopt(CreateJoypad(nullptr, 5));
    empty->SetDevice(0, absentPad.Get());
    // A registered pad on index 5 is not connected, since only joystick 0 was connected, so the
    // device with only that pad still reads disconnected.
    EXPECT_FALSE(empty->IsConnected());
    EXPECT_TRUE(virtualDevice->IsConnected());
}

}  // namespace
}  // namespace vell
