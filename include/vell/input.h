#pragma once

#include <cstdint>

#include "vell/api.h"
#include "vell/types.h"

namespace vell {

class IFile;
class IInputStream;
class IXmlNode;

// A polled input device: Update takes a snapshot, every query answers from
// the last one. Two banks (current and previous) tell a held entry from one
// that went down at the last poll.
class IInputDevice {
public:
    virtual ~IInputDevice() = default;
    virtual int32_t AddRef() = 0;
    virtual int32_t Release() = 0;

    // Sets every entry of both banks to 0.
    virtual void Clear() = 0;
    // Makes the previous bank current and polls into the new current bank.
    virtual bool Update() = 0;
    virtual bool IsConnected() const = 0;
    virtual bool IsValidIndex(uint32_t index) const = 0;
    // Non-zero now and zero at the previous poll.
    virtual bool IsPushed(uint32_t index) const = 0;
    virtual bool IsPressed(uint32_t index) const = 0;
    // The current entry as stored; 0 for an invalid index.
    virtual int32_t GetValue(uint32_t index) const = 0;
    // Counts the pressed indices in ascending order, storing them into values
    // (when not null) up to capacity.
    virtual int32_t GetPressedList(uint32_t* values, uint32_t capacity) const = 0;
    virtual int32_t GetCount() const = 0;
    // 0: the current bank, 1: the previous one; null otherwise.
    virtual const int32_t* GetStateArray(int32_t which) const = 0;
};

// 101 keys; a held key reads 128.
class IKeyboard : public IInputDevice {};

// Entries: 0 left, 1 right, 2 middle button, 3 and 4 unused, 5 x, 6 y,
// 7 wheel (-1, 0, +1).
class IMouse : public IInputDevice {
public:
    // Moves the cursor to a point in the coordinates that GetPosition reports.
    virtual void SetPosition(const Point2D<int32_t>* position) = 0;
    virtual Point2D<int32_t> GetPosition() const = 0;
    virtual int32_t GetWheel() const = 0;
};

// Entries: 0 left, 1 up, 2 right, 3 down, 4-15 buttons 1-12; each 0 or 1.
class IJoypad : public IInputDevice {};

// 256 virtual keys, each bound to (device id, entry) pairs; a key reads the
// value of its first binding that is pressed.
class IVirtualInputDevice : public IInputDevice {
public:
    // Replaces whatever was registered under id (dropping its bindings).
    virtual bool SetDevice(int32_t id, IInputDevice* device) = 0;
    virtual void RemoveDevice(int32_t id) = 0;
    virtual void RemoveAllDevices() = 0;
    virtual bool AddKey(int32_t key, int32_t deviceId, int32_t entry) = 0;
    virtual void RemoveKey(int32_t key) = 0;
    virtual void RemoveAllKeys() = 0;
    virtual bool HasDevice(int32_t id) const = 0;
};

// Builds virtual devices from an XML input description.
class IInputLoader {
public:
    virtual ~IInputLoader() = default;
    virtual int32_t AddRef() = 0;
    virtual int32_t Release() = 0;

    virtual IVirtualInputDevice* Load(IFile* file) = 0;
    virtual IVirtualInputDevice* Load(const char16_t* path) = 0;
    virtual IVirtualInputDevice* Load(IInputStream* stream) = 0;
    virtual IVirtualInputDevice* Load(const void* data, uint32_t size) = 0;
    virtual bool Initialize(void* window) = 0;
    virtual void Finalize() = 0;
    virtual bool IsReady() const = 0;
    virtual IVirtualInputDevice* LoadFromXml(IXmlNode* root) = 0;
    virtual bool AddDeviceFromXml(IVirtualInputDevice* device, IXmlNode* element) = 0;
    virtual bool AddKeyFromXml(IVirtualInputDevice* device, IXmlNode* element) = 0;
    // A joypad for joystick number (0-15) if one is attached now, else null.
    virtual IJoypad* CreateJoypad(void* window, int32_t number) = 0;
};

// The window handle is the host's SDL_Window* or null. Devices made with a
// window report nothing while that window lacks keyboard focus.
VELL_API IKeyboard* CreateKeyboard(void* window);
VELL_API IMouse* CreateMouse(void* window);
// Null for a number outside 0-15; made whether or not a joystick is attached.
VELL_API IJoypad* CreateJoypad(void* window, int32_t number);
VELL_API IVirtualInputDevice* CreateVirtualInputDevice();
VELL_API IInputLoader* CreateInputLoader(void* window);

}  // namespace vell
