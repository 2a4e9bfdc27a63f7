/*
 * Tests the input loader, which reads an XML description into a virtual input device. A devices
 * section maps numeric ids to KEYBOARD, MOUSE or PAD[n], and only exact kinds that exist at load
 * time register. A keys section binds each of up to 256 virtual keys to entries on those
 * registered devices. The tests script the source, call Update and read key states back. They also
 * load the same description from text, a path, a file and a stream, and check that unreadable
 * input gives null.
 */
#include <string>

#include "scripted_input.h"
#include "tests/core/temp_dir.h"
#include "vell/file.h"
#include "vell/input.h"
#include "vell/ref.h"
#include "vell/stream.h"

namespace vell {
namespace {

// Keyboard entry indices used in the bindings below.
constexpr uint32_t kKeyUp = 22;
constexpr uint32_t kKeySpace = 6;

class InputLoaderTest : public ScriptedInput {
protected:
    // Makes a loader bound to loaderWindow and loads the XML bytes. The returned Ref owns the
    // device and is empty when the load fails.
    Ref<IVirtualInputDevice> LoadText(const std::string& xml, void* loaderWindow = nullptr) {
        auto loader = Ref<IInputLoader>::Adopt(CreateInputLoader(loaderWindow));
        EXPECT_TRUE(loader);
        return Ref<IVirtualInputDevice>::Adopt(loader->Load(xml.data(), static_cast<uint32_t>(xml.size())));
    }

    // The description's own example: up arrow or the first pad's up.
    static constexpr const char* kExample =
        "<input><devices><d id='0'>KEYBOARD</d><d id='1'>PAD[0]</d></devices>"
        "<keys><key id='0'><b device='0'>22</b><b device='1'>1</b></key></keys></input>";
};

TEST_F(InputLoaderTest, KeyIsPressedByAnyOfItsBindingsAndTheFirstGivesTheValue) {
    source.SetJoystickConnected(0, true);
    auto device = LoadText(kExample);
    ASSERT_TRUE(device);
    EXPECT_TRUE(device->HasDevice(0));
    EXPECT_TRUE(device->HasDevice(1));

    // Axis 1 at its minimum is pad 0's up entry, so only the second binding is active and the
    // key's value is the pad's 1.
    source.SetJoystickAxis(0, 1, -32768);
    device->Update();
    EXPECT_EQ(device->GetValue(0), 1);
    source.SetKey(kKeyUp, true);
    device->Update();
    // With both bindings pressed, the first binding in document order, the keyboard, supplies the
    // value 128 instead of the pad's 1.
    EXPECT_EQ(device->GetValue(0), 128);
    source.SetJoystickAxis(0, 1, 0);
    device->Update();
    EXPECT_EQ(device->GetValue(0), 128);
}

TEST_F(InputLoaderTest, AbsentPadIsNotRegisteredAndItsBindingsAreDropped) {
    auto device = LoadText(kExample);
    ASSERT_TRUE(device);
    EXPECT_TRUE(device->HasDevice(0));
    EXPECT_FALSE(device->HasDevice(1));
    // Connected only now: the loader's decision stands.
    source.SetJoystickConnected(0, true);
    source.SetJoystickAxis(0, 1, -32768);
    device->Update();
    EXPECT_FALSE(device->IsPressed(0));
    source.SetKey(kKeyUp, true);
    device->Update();
    EXPECT_TRUE(device->IsPressed(0));
}

TEST_F(InputLoaderTest, OnlyExactDeviceKindsRegister) {
    source.SetJoystickConnected(0, true);
    source.SetJoystickConnected(9, true);
    source.SetJoystickConnected(10, true);
    // Lowercase names, prefix or suffix matches, empty or non-numeric pad numbers, an empty
    // element and a d without an id all fail to register. PAD[10] also fails although joystick 10
    // is connected, while PAD[9] and MOUSE register under the two-digit ids 9 and 10.
    auto device = LoadText(
        "<r><devices>"
        "<d id='1'>keyboard</d><d id='2'>PAD[10]</d><d id='3'>Mouse</d><d id='4'>KEYBOARDS</d>"
        "<d id='5'>PAD[]</d><d id='6'>PAD[a]</d><d id='7'>PAD(0)</d><d id='8'></d>"
        "<d id='9'>PAD[9]</d><d id='10'>MOUSE</d><d>KEYBOARD</d>"
        "</devices></r>");
    ASSERT_TRUE(device);
    // Id 0 is never declared here, so it must also be absent.
    for (int32_t id = 0; id <= 8; ++id) EXPECT_FALSE(device->HasDevice(id)) << id;
    EXPECT_TRUE(device->HasDevice(9));
    EXPECT_TRUE(device->HasDevice(10));
}

TEST_F(InputLoaderTest, DescriptionWithoutKeysBindsNothing) {
    auto device = LoadText("<r><devices><d id='0'>KEYBOARD</d></devices></r>");
    ASSERT_TRUE(device);
    EXPECT_TRUE(device->HasDevice(0));
    source.SetKey(kKeySpace, true);
    device->Update();
    // A null buffer makes GetPressedList return the number of pressed keys; it is zero because
    // nothing is bound.
    EXPECT_EQ(device->GetPressedList(nullptr, 0), 0);
}

TEST_F(InputLoaderTest, IncompleteElementsAreSkipped) {
    // With space and keyboard entry 0 held, key 3 is pressed through its complete binding and key
    // 4 through entry 0. The key without an id and key 300 are dropped.
    auto device = LoadText(
        "<r><devices><d id='0'>KEYBOARD</d></devices><keys>"
        "<key><b device='0'>6</b></key>"                    // no key id
        "<key id='3'><b>6</b><b device='0'>6</b></key>"      // one binding without a device
        "<key id='4'><b device='0'>space</b></key>"          // not a number: entry 0
        "<key id='300'><b device='0'>6</b></key>"            // beyond the 256 keys
        "</keys></r>");
    ASSERT_TRUE(device);
    source.SetKey(kKeySpace, true);
    source.SetKey(0, true);
    device->Update();
    uint32_t pressed[4] = {};
    // Pressed keys come back in ascending order, and only these two are pressed.
    ASSERT_EQ(device->GetPressedList(pressed, 4), 2);
    EXPECT_EQ(pressed[0], 3u);
    EXPECT_EQ(pressed[1], 4u);
}

TEST_F(InputLoaderTest, UnreadableDocumentsGiveNoDevice) {
    auto loader = Ref<IInputLoader>::Adopt(CreateInputLoader(nullptr));
    // An unclosed document does not parse.
    const std::string broken = "<r><devices>";
    EXPECT_EQ(loader->Load(broken.data(), static_cast<uint32_t>(broken.size())), nullptr);
    EXPECT_EQ(loader->Load(nullptr, 10), nullptr);
    // The casts choose an overload, since a bare nullptr would be ambiguous among the Load forms.
    EXPECT_EQ(loader->Load(static_cast<const char16_t*>(nullptr)), nullptr);
    EXPECT_EQ(loader->Load(u"/nonexistent/input.xml"), nullptr);
    EXPECT_EQ(loader->Load(static_cast<IFile*>(nullptr)), nullptr);
    EXPECT_EQ(loader->Load(static_cast<IInputStream*>(nullptr)), nullptr);
    EXPECT_EQ(loader->LoadFromXml(nullptr), nullptr);
}

TEST_F(InputLoaderTest, LoadsFromAPathAFileAndAStream) {
    test::TempDir dir;
    dir.Write("input.xml", "<input><devices><d id='0'>KEYBOARD</d></devices>"
                           "<keys><key id='9'><b device='0'>6</b></key></keys></input>");
    const std::u16string path = dir.Path16("input.xml");
    auto loader = Ref<IInputLoader>::Adopt(CreateInputLoader(nullptr));
    auto file = Ref<IFile>::Adopt(CreateFileFromPath(path.c_str()));
    ASSERT_TRUE(file);
    auto stream = Ref<IInputStream>::Adopt(file->OpenInputStream());
    ASSERT_TRUE(stream);
    source.SetKey(kKeySpace, true);
    // The three loads run before the loop, and each gives a separate device. Space is already
    // held, so key 9 is pushed at each device's first Update.
    for (IVirtualInputDevice* loaded : {loader->Load(path.c_str()), loader->Load(file.Get()), loader->Load(stream.Get())}) {
        auto device = Ref<IVirtualInputDevice>::Adopt(loaded);
        ASSERT_TRUE(device);
        device->Update();
        EXPECT_TRUE(device->IsPushed(9));
    }
}

TEST_F(InputLoaderTest, DevicesAreBoundToTheLoadersWindow) {
    // Devices made by a loader bound to a window follow that window's focus.
    auto device = LoadText(kExample, window);
    ASSERT_TRUE(device);
    source.SetKey(kKeyUp, true);
    source.SetActiveWindow(otherWindow);
    device->Update();
    EXPECT_FALSE(device->IsPressed(0));
    source.SetActiveWindow(window);
    device->Update();
    // The key reads as pushed once focus returns, because the unfocused poll left the previous
    // bank at zero.
    EXPECT_TRUE(device->IsPushed(0));
}

TEST_F(InputLoaderTest, JoypadsOnlyWhenAttached) {
    auto loader = Ref<IInputLoader>::Adopt(CreateInputLoader(nullptr));
    // With no joystick 2 connected the loader gives null and nothing registers with the source.
    EXPECT_EQ(loader->CreateJoypad(nullptr, 2), nullptr);
    EXPECT_EQ(source.Joypads(), 0);
    source.SetJoystickConnected(2, true);
    auto pad = Ref<IJoypad>::Adopt(loader->CreateJoypad(window, 2));
    EXPECT_TRUE(pad);
    // Pad numbers 16 and -1 lie outside 0..15 and are refused even with no window.
    EXPECT_EQ(loader->CreateJoypad(nullptr, 16), nullptr);
    EXPECT_EQ(loader->CreateJoypad(nullptr, -1), nullptr);
    EXPECT_TRUE(loader->IsReady());
}

}  // namespace
}  // namespace vell
